import { useEffect } from "react";
import { useProjection } from "./ProjectionProvider";

/** Tells the windows the organization's logo when the operator view starts and whenever it changes. */
export function useLogoSender(logoUrl: string | null | undefined) {
  const { sendLogo } = useProjection();
  useEffect(() => {
    if (logoUrl) sendLogo(logoUrl);
  }, [logoUrl, sendLogo]);
}
