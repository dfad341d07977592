import {
  type CSSProperties,
  type FocusEvent,
  type KeyboardEvent,
  type ReactNode,
  type RefObject,
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
} from "react";
import { useOutsidePress } from "./use-outside-press";

/**
 * Open state of a flyout beside the sidebar. Pointer entry and keyboard focus open it; the
 * pointer leaving, focus leaving, Escape (focus goes back to the button) or a press outside
 * close it. Spread `wrapperProps` on the element holding both the button and the flyout.
 */
export function useFlyout({ openOnHover }: { openOnHover: boolean }) {
  const [open, setOpen] = useState(false);
  const wrapper = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(wrapper, open, close);
  const inside = (node: EventTarget | null) =>
    node instanceof Node && wrapper.current?.contains(node) === true;
  const wrapperProps = {
    ref: wrapper,
    onMouseEnter: openOnHover ? () => setOpen(true) : undefined,
    onMouseLeave: openOnHover ? close : undefined,
    onFocus: (event: FocusEvent) => {
      if (openOnHover && !inside(event.relatedTarget)) setOpen(true);
    },
    onBlur: (event: FocusEvent) => {
      if (!inside(event.relatedTarget)) close();
    },
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key !== "Escape" || !open) return;
      close();
      button.current?.focus();
    },
  };
  return { open, setOpen, close, button, wrapperProps };
}

/** Which edge of the anchor the flyout lines up with. */
export type FlyoutAlign = "top" | "bottom";

function placeBeside(anchor: HTMLElement, align: FlyoutAlign): CSSProperties {
  const rect = anchor.getBoundingClientRect();
  return align === "top"
    ? { left: rect.right, top: rect.top }
    : { left: rect.right, bottom: window.innerHeight - rect.bottom };
}

/**
 * A panel beside `anchor` (the element holding the button, so it starts at the sidebar's edge),
 * fixed to the window so no scrolling list clips it, yet kept in the anchor's place in the
 * document so Tab reaches its links right after the button. It follows the anchor when a list
 * scrolls or the window resizes.
 */
export function Flyout({
  anchor,
  align,
  children,
}: {
  anchor: RefObject<HTMLElement | null>;
  align: FlyoutAlign;
  children: ReactNode;
}) {
  const [style, setStyle] = useState<CSSProperties>({ visibility: "hidden" });
  useLayoutEffect(() => {
    const element = anchor.current;
    if (!element) return;
    const place = () => setStyle(placeBeside(element, align));
    place();
    window.addEventListener("scroll", place, true);
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("resize", place);
    };
  }, [anchor, align]);
  // The padding bridges the gap so the pointer can travel from the anchor into the flyout.
  return (
    <div className="fixed z-40 pl-2" style={style}>
      {children}
    </div>
  );
}
