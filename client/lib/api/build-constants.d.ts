// Replaced at build time from the shared build settings (see app/build/settings.ts).
declare const __ORVANTA_API_URL__: string;
declare const __ORVANTA_SIGNING_KEY__: string;
