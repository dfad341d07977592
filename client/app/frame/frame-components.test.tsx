import { createMemoryHistory, createRootRoute, createRouter, RouterProvider } from "@tanstack/react-router";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import type { Organization } from "../../features/organizations";
import { OrganizationSelector } from "./OrganizationSelector";
import { readCollapsed, SIDEBAR_KEY, SidebarProvider, useSidebar } from "./SidebarContext";
import { SidebarItemLink, SidebarSectionNav } from "./SidebarNav";
import type { SidebarSection } from "./sidebar";

/** Renders `ui` as the screen of a one-route router sitting at `path`. */
async function renderAt(path: string, ui: () => ReactNode) {
  const root = createRootRoute({ component: () => <>{ui()}</> });
  const router = createRouter({ routeTree: root, history: createMemoryHistory({ initialEntries: [path] }) });
  render(<RouterProvider router={router as never} />);
  await act(() => router.load());
}

const P = "/organizations/o1";
const worship: SidebarSection = {
  kind: "section",
  label: "Multimedia",
  icon: "music",
  basePath: `${P}/worship`,
  children: [
    { label: "Cantos", to: `${P}/worship`, icon: "music" },
    { label: "Servicios", to: `${P}/worship/services`, icon: "serviceList" },
  ],
};

function Toggle() {
  const { isCollapsed, toggleCollapse } = useSidebar();
  return (
    <button type="button" onClick={toggleCollapse}>
      {isCollapsed ? "colapsado" : "expandido"}
    </button>
  );
}

describe("sidebar state", () => {
  it.each([
    ["collapsed", true],
    ["expanded", false],
    ["basura", false],
  ])("reads a stored %s as collapsed=%s", (stored, collapsed) => {
    localStorage.setItem(SIDEBAR_KEY, stored);
    expect(readCollapsed(localStorage)).toBe(collapsed);
  });

  it("treats unreadable storage as expanded", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
    } as unknown as Storage;
    expect(readCollapsed(broken)).toBe(false);
    expect(readCollapsed(undefined)).toBe(false);
  });

  it("writes every change", async () => {
    localStorage.removeItem(SIDEBAR_KEY);
    render(
      <SidebarProvider storage={localStorage}>
        <Toggle />
      </SidebarProvider>,
    );
    await userEvent.click(screen.getByRole("button", { name: "expandido" }));
    expect(localStorage.getItem(SIDEBAR_KEY)).toBe("collapsed");
    await userEvent.click(screen.getByRole("button", { name: "colapsado" }));
    expect(localStorage.getItem(SIDEBAR_KEY)).toBe("expanded");
  });
});

describe("sidebar entries on screen", () => {
  it("opens the section holding the current path and marks its active children", async () => {
    await renderAt(`${P}/worship/services/abc`, () => (
      <SidebarSectionNav section={worship} path={`${P}/worship/services/abc`} collapsed={false} />
    ));
    const header = screen.getByRole("button", { name: "Multimedia" });
    expect(header).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByRole("link", { name: "Servicios" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("link", { name: "Cantos" })).toHaveAttribute("aria-current", "page");
    await userEvent.click(header);
    expect(screen.queryByRole("link", { name: "Servicios" })).not.toBeInTheDocument();
  });

  it("starts a section elsewhere closed", async () => {
    await renderAt("/dashboard", () => (
      <SidebarSectionNav section={worship} path="/dashboard" collapsed={false} />
    ));
    expect(screen.getByRole("button", { name: "Multimedia" })).toHaveAttribute("aria-expanded", "false");
    expect(screen.queryByRole("link", { name: "Cantos" })).not.toBeInTheDocument();
  });

  it("shows a collapsed section's children in a flyout while hovered", async () => {
    await renderAt("/dashboard", () => <SidebarSectionNav section={worship} path="/dashboard" collapsed />);
    const button = screen.getByRole("button", { name: "Multimedia" });
    const wrapper = button.parentElement as HTMLElement;
    fireEvent.mouseEnter(wrapper);
    const flyout = screen.getByRole("navigation", { name: "Multimedia" });
    expect(within(flyout).getByText("Multimedia")).toBeInTheDocument();
    expect(within(flyout).getByRole("link", { name: "Servicios" })).toBeInTheDocument();
    fireEvent.mouseLeave(wrapper);
    expect(screen.queryByRole("navigation", { name: "Multimedia" })).not.toBeInTheDocument();

    fireEvent.mouseEnter(wrapper);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("navigation", { name: "Multimedia" })).not.toBeInTheDocument();
  });

  it("opens a collapsed section's flyout on focus; Tab enters it, Escape closes it back to the button", async () => {
    await renderAt("/dashboard", () => (
      <>
        <SidebarSectionNav section={worship} path="/dashboard" collapsed />
        <button type="button">después</button>
      </>
    ));
    const button = screen.getByRole("button", { name: "Multimedia" });
    await userEvent.tab();
    expect(button).toHaveFocus();
    expect(button).toHaveAttribute("aria-expanded", "true");
    await userEvent.tab();
    expect(screen.getByRole("link", { name: "Cantos" })).toHaveFocus();
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("navigation", { name: "Multimedia" })).not.toBeInTheDocument();
    expect(button).toHaveFocus();

    await userEvent.keyboard("{Enter}");
    await userEvent.tab();
    await userEvent.tab();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "después" })).toHaveFocus();
    expect(screen.queryByRole("navigation", { name: "Multimedia" })).not.toBeInTheDocument();
  });

  it("names a collapsed item by its label and shows its badge", async () => {
    const item = {
      kind: "item",
      label: "Chat",
      to: `${P}/chat`,
      icon: "chat",
      exact: false,
      badge: 150,
    } as const;
    await renderAt(`${P}/chat`, () => <SidebarItemLink item={item} path={`${P}/chat`} collapsed />);
    const link = screen.getByRole("link", { name: /Chat/ });
    expect(link).toHaveAttribute("aria-current", "page");
    expect(link).toHaveAttribute("title", "Chat");
    expect(link).toHaveTextContent("99+");
  });
});

describe("organization selector", () => {
  const orgs: Organization[] = ["Iglesia", "Seminario"].map((name, i) => ({
    id: `o${i}`,
    name,
    slug: name.toLowerCase(),
    description: null,
    logoUrl: null,
    enabledFeatures: null,
    role: "member",
  }));

  it("is hidden without organizations", () => {
    const { container } = render(
      <OrganizationSelector organizations={[]} current={null} onChoose={() => {}} collapsed={false} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it("lists the organizations and makes the chosen one current", async () => {
    const onChoose = vi.fn();
    render(
      <OrganizationSelector
        organizations={orgs}
        current={orgs[0] ?? null}
        onChoose={onChoose}
        collapsed={false}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Iglesia" }));
    expect(screen.getByRole("button", { name: "Iglesia", current: true })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Seminario" }));
    expect(onChoose).toHaveBeenCalledWith(orgs[1]);
    expect(screen.queryByRole("button", { name: "Seminario" })).not.toBeInTheDocument();
  });

  it.each([
    [null, "Seleccionar organización", "?"],
    [0, "Iglesia", "I"],
  ])("collapsed with current %s is labelled %s and shows %s", async (index, label, letter) => {
    const current = index === null ? null : (orgs[index] ?? null);
    render(<OrganizationSelector organizations={orgs} current={current} onChoose={() => {}} collapsed />);
    const button = screen.getByRole("button", { name: label });
    expect(button).toHaveTextContent(letter);
    await userEvent.click(button);
    expect(screen.getByText("Organización")).toBeInTheDocument();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByText("Organización")).not.toBeInTheDocument();
  });
});
