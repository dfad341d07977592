import { sectionCaption } from "../../../lib/songs/vocabulary";
import { Badge, Card, CardBody } from "../../../ui";
import type { SongSection } from "./types";

/** A song's sections in order, each with its caption and its text as written. */
export function SectionList({ sections }: { sections: readonly SongSection[] }) {
  if (sections.length === 0) return <p className="text-stone-600">No hay secciones aun</p>;
  return (
    <ol className="flex flex-col gap-3">
      {sections.map((section) => (
        <li key={section.id}>
          <Card>
            <CardBody className="flex flex-col gap-2">
              <div>
                <Badge tone="amber">{sectionCaption(section.label)}</Badge>
              </div>
              <p className="whitespace-pre-line text-stone-800">{section.lyrics}</p>
            </CardBody>
          </Card>
        </li>
      ))}
    </ol>
  );
}
