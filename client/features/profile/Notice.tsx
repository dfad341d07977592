import { Alert } from "../../ui";

/** The outcome a card reports in its own box. */
export type Notice = { variant: "error" | "success"; text: string };

export function NoticeBox({ notice }: { notice: Notice | null }) {
  return notice ? <Alert variant={notice.variant}>{notice.text}</Alert> : null;
}
