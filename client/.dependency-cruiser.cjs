// Import boundaries of the client: app/ composes, features/ hold the domains, lib/ and ui/ serve
// everyone. Run with `npm run boundaries`; any violation fails the run.
/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden: [
    {
      name: "feature-through-its-index",
      comment: "Another feature is reached only through its index.ts, never a file inside it.",
      severity: "error",
      from: { path: "^features/([^/]+)/" },
      to: { path: "^features/[^/]+/", pathNot: ["^features/$1/", "^features/[^/]+/index\\.ts$"] },
    },
    {
      name: "feature-through-its-index-from-outside",
      comment: "Outside features/, a feature is reached only through its index.ts.",
      severity: "error",
      from: { pathNot: "^features/" },
      to: { path: "^features/[^/]+/", pathNot: "^features/[^/]+/index\\.ts$" },
    },
    {
      name: "lib-and-ui-stay-below",
      comment: "lib/ and ui/ serve every feature and the app, so they import neither.",
      severity: "error",
      from: { path: "^(lib|ui)/" },
      to: { path: "^(features|app)/" },
    },
    {
      name: "features-below-app",
      comment: "The app composes the features; a feature never imports the app.",
      severity: "error",
      from: { path: "^features/" },
      to: { path: "^app/" },
    },
    {
      name: "test-helpers-in-tests-only",
      comment:
        "The fake server (msw), test-utils/ and the features' testing.ts serve the tests: only a " +
        "*.test.ts(x) file imports them (and those helpers one another), so none reaches the product.",
      severity: "error",
      from: { pathNot: ["\\.test\\.tsx?$", "^test-utils/", "(^|/)testing\\.ts$"] },
      to: { path: ["^test-utils/", "(^|/)testing\\.ts$", "(^|/)node_modules/msw/"] },
    },
    {
      name: "no-circular",
      comment: "Modules depend one way only.",
      severity: "error",
      from: {},
      to: { circular: true },
    },
    {
      name: "catalogues-through-lib-contract",
      comment: "The shared catalogues are read and checked in lib/contract/ only.",
      severity: "error",
      from: { pathNot: "^lib/contract/" },
      to: { path: "^\\.\\./contract/[^/]+\\.json$" },
    },
    {
      name: "resolvable",
      comment: "Every import resolves (an alias that stops resolving would hide the rules above).",
      severity: "error",
      from: {},
      to: { couldNotResolve: true },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "^(dist|dist-web)/" },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    enhancedResolveOptions: {
      exportsFields: ["exports"],
      conditionNames: ["import", "require", "node", "default", "types"],
      mainFields: ["module", "main", "types", "typings"],
    },
    cache: false,
  },
};
