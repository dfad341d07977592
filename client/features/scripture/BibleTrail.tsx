import { Link } from "@tanstack/react-router";
import { Fragment } from "react";

const LINK = "text-amber-800 hover:underline dark:text-amber-400";

export interface BibleTrailProps {
  /** The screen's own place, last in the trail. */
  current: string;
  /** A collection's screen passes through the collections screen. */
  throughCollections?: boolean;
}

/** The trail of the Bible's other screens: "Libros" / … / the screen. */
export function BibleTrail({ current, throughCollections = false }: BibleTrailProps) {
  const steps = [
    <Link key="books" to="/bible" className={LINK}>
      Libros
    </Link>,
    ...(throughCollections
      ? [
          <Link key="collections" to="/bible/collections" className={LINK}>
            Colecciones
          </Link>,
        ]
      : []),
    <span key="current" aria-current="page" className="text-stone-700">
      {current}
    </span>,
  ];
  return (
    <nav aria-label="Ruta" className="text-sm">
      <ol className="flex flex-wrap items-center gap-2">
        {steps.map((step, index) => (
          <Fragment key={step.key}>
            {index > 0 && (
              <li aria-hidden="true" className="text-stone-500">
                /
              </li>
            )}
            <li>{step}</li>
          </Fragment>
        ))}
      </ol>
    </nav>
  );
}
