import { useState } from "react";

export type AvatarSize = "sm" | "md" | "lg";

export interface AvatarProps {
  firstName: string;
  lastName: string;
  src?: string | null;
  alt?: string;
  size?: AvatarSize;
}

const SIZES: Record<AvatarSize, string> = {
  sm: "h-8 w-8 text-xs",
  md: "h-10 w-10 text-sm",
  lg: "h-20 w-20 text-2xl",
};

export function initials(firstName: string, lastName: string): string {
  return `${firstName.trim().charAt(0)}${lastName.trim().charAt(0)}`.toUpperCase();
}

export function Avatar({ firstName, lastName, src, alt, size = "md" }: AvatarProps) {
  // Remembering which address failed lets a new address try again.
  const [brokenSrc, setBrokenSrc] = useState<string | null>(null);
  const label = alt ?? `${firstName} ${lastName}`;
  const showImage = Boolean(src) && src !== brokenSrc;
  return (
    <span
      role="img"
      aria-label={label}
      className={`inline-flex shrink-0 items-center justify-center overflow-hidden rounded-full bg-amber-100 font-semibold text-amber-800 ${SIZES[size]}`}
    >
      {showImage ? (
        <img
          src={src ?? undefined}
          alt=""
          className="h-full w-full object-cover"
          onError={() => setBrokenSrc(src ?? null)}
        />
      ) : (
        <span aria-hidden="true">{initials(firstName, lastName)}</span>
      )}
    </span>
  );
}
