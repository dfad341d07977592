export function App() {
  return (
    <main className="flex min-h-screen items-center justify-center bg-stone-50 text-stone-900">
      <h1 className="text-2xl font-semibold">Orvanta</h1>
    </main>
  );
}
