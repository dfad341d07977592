export const TYPING_EXPIRY_MS = 4000;

interface Typist {
  userId: string;
  name: string;
  timer: ReturnType<typeof setTimeout>;
}

/**
 * Who is typing in the active conversation, first to start first. Each start (new or repeated)
 * gives the member four more seconds; a stop or the expiry removes them.
 */
export class TypingList {
  private typists: Typist[] = [];

  constructor(private readonly onChange: (names: string[]) => void) {}

  start(userId: string, name: string) {
    const timer = setTimeout(() => this.stop(userId), TYPING_EXPIRY_MS);
    const existing = this.typists.find((t) => t.userId === userId);
    if (existing) {
      clearTimeout(existing.timer);
      existing.timer = timer;
      return;
    }
    this.typists.push({ userId, name, timer });
    this.changed();
  }

  stop(userId: string) {
    const existing = this.typists.find((t) => t.userId === userId);
    if (!existing) return;
    clearTimeout(existing.timer);
    this.typists = this.typists.filter((t) => t !== existing);
    this.changed();
  }

  clear() {
    for (const t of this.typists) clearTimeout(t.timer);
    const had = this.typists.length > 0;
    this.typists = [];
    if (had) this.changed();
  }

  private changed() {
    this.onChange(this.typists.map((t) => t.name));
  }
}
