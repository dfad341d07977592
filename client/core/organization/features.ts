import type { Organization } from "./types";

export const FEATURE_KEYS = [
  "seminary",
  "worship",
  "worshipMedia",
  "chat",
  "bible",
  "aiAssistant",
  "pastoral",
  "people",
  "documents",
] as const;

export type FeatureKey = (typeof FEATURE_KEYS)[number];

export type FeatureMap = Partial<Record<FeatureKey, boolean>>;

/** What an organization that carries no feature map has switched on. */
export const FEATURE_DEFAULTS: Readonly<Record<FeatureKey, boolean>> = {
  seminary: true,
  worship: true,
  worshipMedia: false,
  chat: true,
  bible: true,
  aiAssistant: true,
  pastoral: false,
  people: false,
  documents: false,
};

/**
 * Whether `key` is on for `org`: off without an organization; otherwise looked up in its own map,
 * or in the defaults when it has none. A key missing from the map in use counts as on.
 */
export function isFeatureOn(org: Pick<Organization, "enabledFeatures"> | null, key: FeatureKey): boolean {
  if (org === null) return false;
  const map: FeatureMap = org.enabledFeatures ?? FEATURE_DEFAULTS;
  return map[key] ?? true;
}

/** How the settings screen offers each section; `pastoral` is absent: only platform staff switch it. */
export const FEATURE_SETTINGS: ReadonlyArray<{ key: FeatureKey; label: string; description: string }> = [
  { key: "seminary", label: "Seminario", description: "Cursos, modulos, lecciones y quizzes" },
  { key: "worship", label: "Multimedia", description: "Canciones, servicios, proyeccion y temas" },
  {
    key: "worshipMedia",
    label: "Biblioteca de medios",
    description: "Imagenes y videos de fondo para proyeccion",
  },
  { key: "chat", label: "Chat", description: "Mensajeria en tiempo real" },
  { key: "bible", label: "Biblia", description: "Herramientas biblicas, anotaciones y colecciones" },
  { key: "aiAssistant", label: "Asistente IA", description: "Chat con IA para apoyo academico" },
  { key: "people", label: "Personas", description: "Directorio de feligreses, hogares y equipos" },
  {
    key: "documents",
    label: "Documentos",
    description: "Biblioteca de recursos y documentos de la organizacion",
  },
];
