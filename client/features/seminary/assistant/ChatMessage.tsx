import { Fragment } from "react";
import { messageLines, messageTime } from "./chat-format";
import type { AiMessage } from "./types";

/** One message of a conversation, as a list item: the user's on the right, the assistant's on the left. */
export function ChatMessage({ message }: { message: AiMessage }) {
  const mine = message.role === "user";
  const time = messageTime(message.timestamp);
  return (
    <li className={`flex flex-col gap-1 ${mine ? "items-end" : "items-start"}`}>
      <div
        className={`max-w-[80%] rounded-2xl px-4 py-2 text-sm break-words ${
          mine ? "bg-stone-200 text-stone-900" : "border border-stone-200 bg-white text-stone-900"
        }`}
      >
        <span className="sr-only">{mine ? "Tú: " : "Asistente: "}</span>
        {messageLines(message.content).map((runs, lineIndex) => (
          // Lines and runs have no identity of their own beyond their place.
          // biome-ignore lint/suspicious/noArrayIndexKey: see above
          <Fragment key={lineIndex}>
            {lineIndex > 0 && <br />}
            {runs.map((run, runIndex) =>
              run.bold ? (
                // biome-ignore lint/suspicious/noArrayIndexKey: see above
                <strong key={runIndex}>{run.text}</strong>
              ) : (
                // biome-ignore lint/suspicious/noArrayIndexKey: see above
                <Fragment key={runIndex}>{run.text}</Fragment>
              ),
            )}
          </Fragment>
        ))}
      </div>
      {time && <time className="text-xs text-stone-500">{time}</time>}
    </li>
  );
}
