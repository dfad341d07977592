import { useRouter } from "@tanstack/react-router";
import { type FormEvent, useState } from "react";

/** The Bible text search box of the frame; a non-blank text opens the search screen. */
export function SearchInput() {
  const router = useRouter();
  const [text, setText] = useState("");
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    const q = text.trim();
    if (q === "") return;
    router.history.push(`/bible/search?q=${encodeURIComponent(q)}`);
  };
  return (
    <form onSubmit={onSubmit}>
      <input
        type="search"
        value={text}
        onChange={(event) => setText(event.target.value)}
        placeholder="Buscar en la Biblia..."
        aria-label="Buscar en la Biblia"
        className="w-56 rounded-lg border border-stone-300 bg-white px-3 py-1.5 text-sm text-stone-900 placeholder:text-stone-400"
      />
    </form>
  );
}
