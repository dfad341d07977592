import product from "@contract/version.json";
import e2ePackage from "../../../e2e/package.json";
import rootPackage from "../../../package.json";
import clientPackage from "../../package.json";

describe("product version", () => {
  it.each([
    ["the repository's package", rootPackage],
    ["the client's package", clientPackage],
    ["the end-to-end journeys' package", e2ePackage],
  ])("%s carries the product's version", (_name, manifest) => {
    expect(manifest.version).toBe(product.version);
  });
});
