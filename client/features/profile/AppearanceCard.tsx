import { useAppearance } from "../../lib/appearance/AppearanceContext";
import { type FontSize, ROOT_FONT_SIZES, type Theme } from "../../lib/appearance/appearance";
import { TitledCard } from "../../ui";
import { type Choice, ChoiceGroup } from "./ChoiceGroup";

// The samples keep fixed colours: they preview each theme whichever one is on.
const THEMES: readonly Choice<Theme>[] = [
  {
    value: "light",
    label: "Claro",
    description: "Fondo claro con texto oscuro",
    sample: <ThemeSample className="border border-[#e7e5e4] bg-[#ffffff] text-[#1c1917]" />,
  },
  {
    value: "dark",
    label: "Oscuro",
    description: "Fondo oscuro con texto claro",
    sample: <ThemeSample className="border border-[#44403c] bg-[#1c1917] text-[#f5f5f4]" />,
  },
];

const FONT_SIZES: readonly Choice<FontSize>[] = [
  { value: "small", label: "Pequeno", sample: <FontSample size="small" /> },
  { value: "normal", label: "Normal", sample: <FontSample size="normal" /> },
  { value: "large", label: "Grande", sample: <FontSample size="large" /> },
];

function ThemeSample({ className }: { className: string }) {
  return (
    <span className={`flex h-12 w-20 items-center justify-center rounded-lg font-semibold ${className}`}>
      Aa
    </span>
  );
}

function FontSample({ size }: { size: FontSize }) {
  // Drawn in pixels, not relative to the root, so each tile shows its own size.
  return (
    <span
      className="flex h-8 items-center font-semibold text-stone-900"
      style={{ fontSize: ROOT_FONT_SIZES[size] }}
    >
      Aa
    </span>
  );
}

/** Theme and font size of this device, applied as soon as they are chosen. */
export function AppearanceCard() {
  const { theme, fontSize, setTheme, setFontSize } = useAppearance();
  return (
    <TitledCard title="Aspecto" bodyClassName="flex flex-col gap-6">
      <ChoiceGroup legend="Tema" choices={THEMES} value={theme} onChange={setTheme} />
      <ChoiceGroup legend="Tamano de fuente" choices={FONT_SIZES} value={fontSize} onChange={setFontSize} />
    </TitledCard>
  );
}
