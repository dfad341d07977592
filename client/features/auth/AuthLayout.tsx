import { Link } from "@tanstack/react-router";
import type { ReactNode } from "react";

/** The public screens' frame: the product name over one centred white card. */
export function AuthLayout({ children }: { children: ReactNode }) {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center px-4 py-10">
      <div className="mb-8 text-center">
        <h1 className="text-3xl font-bold tracking-tight text-stone-900">Orvanta</h1>
        <p className="mt-1 text-sm text-stone-500">Seminario digital cristiano</p>
      </div>
      <div className="w-full max-w-[440px] rounded-2xl border border-stone-200 bg-white p-8 shadow-sm">
        {children}
      </div>
    </main>
  );
}

export function AuthHeading({ children }: { children: ReactNode }) {
  return <h2 className="mb-6 text-xl font-semibold text-stone-900">{children}</h2>;
}

export const authLinkClass = "font-medium text-amber-700 hover:text-amber-800 hover:underline";

/** The link back to the sign-in screen under each public form or notice. */
export function BackToLogin({ label = "Volver a iniciar sesión" }: { label?: string }) {
  return (
    <p className="mt-6 text-center text-sm">
      <Link to="/login" className={authLinkClass}>
        {label}
      </Link>
    </p>
  );
}
