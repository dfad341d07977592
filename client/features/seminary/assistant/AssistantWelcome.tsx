import { Button, TitledCard } from "../../../ui";

interface AssistantWelcomeProps {
  text: string;
  action: string;
  busy: boolean;
  onStart: () => void;
}

/** What an assistant page shows while no conversation is open. */
export function AssistantWelcome({ text, action, busy, onStart }: AssistantWelcomeProps) {
  return (
    <TitledCard title="Asistente de IA" bodyClassName="flex flex-col items-start gap-4">
      <p className="text-stone-700">{text}</p>
      <Button loading={busy} onClick={onStart}>
        {action}
      </Button>
    </TitledCard>
  );
}
