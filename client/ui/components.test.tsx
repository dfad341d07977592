import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import {
  Alert,
  Avatar,
  Button,
  ICON_NAMES,
  Icon,
  Input,
  initials,
  LoadingSpinner,
  Modal,
  QueryError,
  Select,
  SideColumn,
  SideColumnSlot,
  StatusLine,
} from ".";

describe("Button", () => {
  it("is a plain button unless told otherwise", () => {
    render(<Button>Guardar</Button>);
    expect(screen.getByRole("button", { name: "Guardar" })).toHaveAttribute("type", "button");
  });

  it("is disabled and busy while loading, and then ignores presses", async () => {
    const onClick = vi.fn();
    render(
      <Button loading onClick={onClick}>
        Guardar
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Guardar" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("aria-busy", "true");
    await userEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
  });
});

describe("Input", () => {
  it("labels the field and announces its error", () => {
    render(
      <Input label="Correo electrónico" error="El correo electrónico es obligatorio" helperText="ayuda" />,
    );
    const field = screen.getByLabelText("Correo electrónico");
    expect(field).toBeInvalid();
    expect(field).toHaveAccessibleDescription("El correo electrónico es obligatorio");
    expect(screen.getByRole("alert")).toHaveTextContent("El correo electrónico es obligatorio");
    expect(screen.queryByText("ayuda")).not.toBeInTheDocument();
  });

  it("shows the helper text when there is no error", () => {
    render(<Input label="Teléfono" helperText="Opcional" />);
    expect(screen.getByLabelText("Teléfono")).toBeValid();
    expect(screen.getByLabelText("Teléfono")).toHaveAccessibleDescription("Opcional");
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });
});

describe("Select", () => {
  const ROLES = [
    { value: "member", label: "Miembro" },
    { value: "admin", label: "Administrador" },
  ];

  it("is a list named by its label, offering each option and reporting the choice", async () => {
    const onChange = vi.fn();
    render(<Select label="Rol" options={ROLES} defaultValue="member" onChange={onChange} />);
    const list = screen.getByRole("combobox", { name: "Rol" });
    expect(list).toHaveValue("member");
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "Miembro",
      "Administrador",
    ]);
    await userEvent.selectOptions(list, "admin");
    expect(list).toHaveValue("admin");
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it("two lists on one screen keep their own labels", () => {
    render(
      <>
        <Select label="Estado" options={ROLES} />
        <Select label="Respuesta correcta" options={ROLES} />
      </>,
    );
    expect(screen.getByRole("combobox", { name: "Estado" })).not.toBe(
      screen.getByRole("combobox", { name: "Respuesta correcta" }),
    );
  });
});

describe("StatusLine", () => {
  it.each([
    ["a text", <StatusLine key="t">Cargando cursos...</StatusLine>, "Cargando cursos..."],
    [
      "a text under a spinner",
      <StatusLine key="s" spinner="large">
        Verificando...
      </StatusLine>,
      "Verificando...",
    ],
  ])("announces %s as a status", (_what, line, text) => {
    render(line);
    expect(screen.getByRole("status")).toHaveTextContent(text);
  });

  it("a spinner alone is named by its label", () => {
    render(<StatusLine spinner="large" label="Cargando" />);
    expect(screen.getByRole("status", { name: "Cargando" })).toBeInTheDocument();
  });
});

/** A screen whose column and page share one count. */
function ScreenWithColumn() {
  const [count, setCount] = useState(0);
  return (
    <>
      <SideColumn title="Contenido" titleAside={<Button onClick={() => setCount(count + 1)}>Nueva</Button>}>
        <p>{`en la columna: ${count}`}</p>
      </SideColumn>
      <p>{`en la página: ${count}`}</p>
    </>
  );
}

/** The frame's arrangement: the slot beside the main area, which holds the screen. */
function FrameWithSlot({ showScreen }: { showScreen: boolean }) {
  const [slot, setSlot] = useState<HTMLElement | null>(null);
  return (
    <div>
      <div data-testid="slot" ref={setSlot} />
      <main>
        <SideColumnSlot element={slot}>{showScreen && <ScreenWithColumn />}</SideColumnSlot>
      </main>
    </div>
  );
}

describe("SideColumn", () => {
  it("is drawn in the frame's slot, outside the main area, and shares the screen's state", async () => {
    const { rerender } = render(<FrameWithSlot showScreen />);
    const column = screen.getByRole("complementary", { name: "Contenido" });
    expect(within(screen.getByTestId("slot")).getByRole("complementary")).toBe(column);
    expect(within(screen.getByRole("main")).queryByRole("complementary")).toBeNull();
    await userEvent.click(within(column).getByRole("button", { name: "Nueva" }));
    expect(column).toHaveTextContent("en la columna: 1");
    expect(screen.getByRole("main")).toHaveTextContent("en la página: 1");

    rerender(<FrameWithSlot showScreen={false} />);
    expect(screen.queryByRole("complementary")).toBeNull();
  });

  it("outside a frame is drawn in place", () => {
    render(<ScreenWithColumn />);
    expect(screen.getByRole("complementary", { name: "Contenido" })).toHaveTextContent("en la columna: 0");
  });
});

describe("Alert", () => {
  it("has the alert role with its title and text", () => {
    render(
      <Alert variant="success" title="Enlace enviado">
        Revisa tu correo
      </Alert>,
    );
    expect(screen.getByRole("alert")).toHaveTextContent("Enlace enviadoRevisa tu correo");
  });
});

describe("Modal", () => {
  it("renders nothing while closed", () => {
    render(<Modal open={false} onClose={() => {}} title="Editar" />);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it.each<[string, () => Promise<unknown>]>([
    ["Escape", () => userEvent.keyboard("{Escape}")],
    ["the close button", () => userEvent.click(screen.getByRole("button", { name: "Cerrar" }))],
    ["the backdrop", async () => fireEvent.click(screen.getByTestId("modal-backdrop"))],
  ])("closes with %s", async (_how, act) => {
    const onClose = vi.fn();
    render(
      <Modal open onClose={onClose} title="Editar canto" footer={<Button>Aceptar</Button>}>
        <p>Contenido</p>
      </Modal>,
    );
    expect(screen.getByRole("dialog", { name: "Editar canto" })).toHaveTextContent("Contenido");
    await act();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("takes the focus, keeps Tab inside, and gives the focus back when closed", async () => {
    const { rerender } = render(
      <>
        <button type="button">Abrir</button>
        <Modal open={false} onClose={() => {}} title="Editar" />
      </>,
    );
    screen.getByRole("button", { name: "Abrir" }).focus();
    const open = (isOpen: boolean) => (
      <>
        <button type="button">Abrir</button>
        <Modal open={isOpen} onClose={() => {}} title="Editar" footer={<Button>Aceptar</Button>} />
      </>
    );
    rerender(open(true));
    expect(screen.getByRole("dialog")).toHaveFocus();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "Cerrar" })).toHaveFocus();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "Aceptar" })).toHaveFocus();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "Cerrar" })).toHaveFocus();
    await userEvent.tab({ shift: true });
    expect(screen.getByRole("button", { name: "Aceptar" })).toHaveFocus();
    rerender(open(false));
    expect(screen.getByRole("button", { name: "Abrir" })).toHaveFocus();
  });

  it("does not close when the dialog itself is pressed", () => {
    const onClose = vi.fn();
    render(<Modal open onClose={onClose} title="Editar" />);
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("Avatar", () => {
  it.each([
    ["Ana", "López", "AL"],
    ["  éric ", " ñúñez", "ÉÑ"],
    ["", "Pérez", "P"],
  ])("initials of %j %j are %j", (first, last, expected) => {
    expect(initials(first, last)).toBe(expected);
  });

  it("is labelled with the full name, or the alternative text when given", () => {
    render(
      <>
        <Avatar firstName="Ana" lastName="López" />
        <Avatar firstName="Luis" lastName="Mora" alt="Foto de Luis" />
      </>,
    );
    expect(screen.getByRole("img", { name: "Ana López" })).toHaveTextContent("AL");
    expect(screen.getByRole("img", { name: "Foto de Luis" })).toBeInTheDocument();
  });

  it("falls back to the initials when the image cannot load", () => {
    const { container } = render(<Avatar firstName="Ana" lastName="López" src="/missing.png" />);
    const image = container.querySelector("img");
    expect(image).not.toBeNull();
    fireEvent.error(image as HTMLImageElement);
    expect(container.querySelector("img")).toBeNull();
    expect(screen.getByRole("img", { name: "Ana López" })).toHaveTextContent("AL");
  });
});

describe("QueryError", () => {
  it("shows the default sentence and no retry without an action", () => {
    render(<QueryError />);
    expect(
      screen.getByText("No se pudo cargar la información. Inténtalo de nuevo en un momento."),
    ).toBeInTheDocument();
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
  });

  it("offers Reintentar when given an action", async () => {
    const onRetry = vi.fn();
    render(<QueryError message="No se pudo cargar" onRetry={onRetry} />);
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });
});

it("LoadingSpinner says Cargando...", () => {
  render(<LoadingSpinner />);
  expect(screen.getByRole("status")).toHaveTextContent("Cargando...");
});

it.each(ICON_NAMES)("icon %s is a 24-unit outline stroked 2 wide with round ends", (name) => {
  const { container } = render(<Icon name={name} />);
  const svg = container.querySelector("svg");
  expect(svg).toHaveAttribute("viewBox", "0 0 24 24");
  expect(svg).toHaveAttribute("width", "20");
  expect(svg).toHaveAttribute("stroke-width", "2");
  expect(svg).toHaveAttribute("stroke-linecap", "round");
  expect(svg).toHaveAttribute("stroke-linejoin", "round");
  expect(svg).toHaveAttribute("aria-hidden", "true");
  expect(svg?.querySelectorAll("path").length).toBeGreaterThan(0);
});
