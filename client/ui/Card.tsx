import { type HTMLAttributes, type ReactNode, useId } from "react";

export type CardVariant = "default" | "dark" | "accent";

export interface CardProps extends HTMLAttributes<HTMLDivElement> {
  variant?: CardVariant;
  /** Lifts slightly under the pointer. */
  hoverable?: boolean;
}

const VARIANTS: Record<CardVariant, string> = {
  default: "border border-stone-200 bg-white text-stone-900",
  dark: "bg-stone-900 text-stone-50",
  accent: "border border-amber-200 bg-amber-50 text-stone-900",
};

export function Card({ variant = "default", hoverable = false, className = "", ...rest }: CardProps) {
  const hover = hoverable ? "transition-transform hover:-translate-y-0.5 hover:shadow-md" : "";
  return <div className={`rounded-2xl shadow-sm ${VARIANTS[variant]} ${hover} ${className}`} {...rest} />;
}

export function CardHeader({ className = "", ...rest }: HTMLAttributes<HTMLDivElement>) {
  return <div className={`border-b border-stone-200 px-6 py-4 ${className}`} {...rest} />;
}

export function CardBody({ className = "", ...rest }: HTMLAttributes<HTMLDivElement>) {
  return <div className={`px-6 py-4 ${className}`} {...rest} />;
}

export function CardFooter({ className = "", ...rest }: HTMLAttributes<HTMLDivElement>) {
  return <div className={`border-t border-stone-200 px-6 py-4 ${className}`} {...rest} />;
}

export interface TitledCardProps {
  title: string;
  bodyClassName?: string;
  children: ReactNode;
}

/** A card with a heading, announced as a region named by that heading. */
export function TitledCard({ title, bodyClassName, children }: TitledCardProps) {
  const headingId = useId();
  return (
    <Card role="region" aria-labelledby={headingId}>
      <CardHeader>
        <h2 id={headingId} className="text-lg font-semibold text-stone-900">
          {title}
        </h2>
      </CardHeader>
      <CardBody className={bodyClassName}>{children}</CardBody>
    </Card>
  );
}
