import { slugFromName } from "./slug";

describe("slugFromName", () => {
  it.each([
    ["Iglesia Bautista Peña", "iglesia-bautista-pena"],
    ["Ñandú  & Co", "nandu-co"],
    ["¡Iglesia Nueva Vida!", "iglesia-nueva-vida"],
    ["  --Seminario 2026--  ", "seminario-2026"],
    ["Ministerio «Él Vive»", "ministerio-el-vive"],
    ["CASA DE ORACIÓN", "casa-de-oracion"],
    ["Señal_de.Fe/Unida", "senal-de-fe-unida"],
    ["", ""],
    ["¿?", ""],
    ["北京 Iglesia", "iglesia"],
  ])("%j → %j", (name, slug) => {
    expect(slugFromName(name)).toBe(slug);
  });
});
