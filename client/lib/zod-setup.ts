import { z } from "zod";

// The pages' content security policy allows no eval. Schemas are built as their modules load, and
// building one probes for compiled checks with `new Function`, which the browser reports as a
// violation even when refused quietly; this module is imported first, so no probe ever runs.
z.config({ jitless: true });
