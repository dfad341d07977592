import { typingLine } from "./display";

/** The line under the thread naming who is typing; nothing when nobody is. */
export function TypingIndicator({ names }: { names: readonly string[] }) {
  const line = typingLine(names);
  return (
    <div className="h-6 px-4 text-xs text-stone-600" aria-live="polite">
      {line && (
        <span className="inline-flex items-center gap-2">
          {line}
          <span aria-hidden="true" className="inline-flex gap-0.5">
            {[0, 150, 300].map((delay) => (
              <span
                key={delay}
                className="h-1 w-1 animate-bounce rounded-full bg-stone-500"
                style={{ animationDelay: `${delay}ms` }}
              />
            ))}
          </span>
        </span>
      )}
    </div>
  );
}
