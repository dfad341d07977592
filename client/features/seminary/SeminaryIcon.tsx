// The seminary's own symbols, drawn like the shared icon set (24 × 24 outlines, 2 units wide),
// which has no clock, play or page symbol.
const PATHS = {
  clock: ["M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20Z", "M12 6v6l4 2"],
  play: ["M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20Z", "M10 8l6 4-6 4Z"],
  clipboardCheck: [
    "M16 4h2a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h2",
    "M9 2h6v4H9Z",
    "M9 14l2 2 4-4",
  ],
  page: ["M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8Z", "M14 2v6h6", "M8 13h8M8 17h8"],
  paperPlane: ["M22 2 11 13", "M22 2l-7 20-4-9-9-4Z"],
  trash: ["M3 6h18", "M8 6V4h8v2", "M19 6l-1 14H6L5 6", "M10 11v6M14 11v6"],
} as const satisfies Record<string, readonly string[]>;

export type SeminaryIconName = keyof typeof PATHS;

/** A decorative symbol: the text beside it, or its control's label, says what it means. */
export function SeminaryIcon({
  name,
  size = 20,
  className,
}: {
  name: SeminaryIconName;
  size?: number;
  className?: string;
}) {
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden={true}
      focusable="false"
      className={className}
    >
      {PATHS[name].map((d) => (
        <path key={d} d={d} />
      ))}
    </svg>
  );
}
