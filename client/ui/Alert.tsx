import type { ReactNode } from "react";
import { Icon, type IconName } from "./icons";

export type AlertVariant = "info" | "success" | "warning" | "error";

export interface AlertProps {
  variant?: AlertVariant;
  title?: string;
  children?: ReactNode;
}

const STYLES: Record<AlertVariant, { box: string; icon: IconName }> = {
  info: { box: "border-l-sky-500 bg-sky-50 text-sky-900", icon: "info" },
  success: { box: "border-l-emerald-500 bg-emerald-50 text-emerald-900", icon: "check" },
  warning: { box: "border-l-yellow-500 bg-yellow-50 text-yellow-900", icon: "warning" },
  error: { box: "border-l-red-500 bg-red-50 text-red-800", icon: "error" },
};

export function Alert({ variant = "info", title, children }: AlertProps) {
  const style = STYLES[variant];
  return (
    <div role="alert" className={`flex gap-3 rounded-lg border-l-4 p-4 text-sm ${style.box}`}>
      <Icon name={style.icon} className="mt-0.5 shrink-0" />
      <div className="flex flex-col gap-1">
        {title && <p className="font-semibold">{title}</p>}
        {children && <div>{children}</div>}
      </div>
    </div>
  );
}
