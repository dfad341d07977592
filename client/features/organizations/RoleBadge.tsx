/** A membership role, shown as its raw value. */
export function RoleBadge({ role }: { role: string }) {
  return (
    <span className="inline-flex shrink-0 items-center rounded-full bg-stone-100 px-2.5 py-0.5 text-xs font-medium text-stone-700">
      {role}
    </span>
  );
}
