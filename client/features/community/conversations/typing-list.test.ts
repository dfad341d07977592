import { TYPING_EXPIRY_MS, TypingList } from "./typing-list";

describe("typing list", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function list() {
    let names: string[] = [];
    const typing = new TypingList((next) => {
      names = next;
    });
    return { typing, names: () => names };
  }

  it("keeps a member who starts again within the expiry, and drops them after it", () => {
    const { typing, names } = list();
    typing.start("u1", "Ana");
    vi.advanceTimersByTime(3000);
    typing.start("u1", "Ana");
    vi.advanceTimersByTime(3000);
    expect(names()).toEqual(["Ana"]);
    vi.advanceTimersByTime(TYPING_EXPIRY_MS - 3000);
    expect(names()).toEqual([]);
  });

  it("orders by first start, and a stop removes at once", () => {
    const { typing, names } = list();
    typing.start("u1", "Ana");
    typing.start("u2", "Luis");
    typing.start("u1", "Ana");
    expect(names()).toEqual(["Ana", "Luis"]);
    typing.stop("u1");
    expect(names()).toEqual(["Luis"]);
    typing.clear();
    expect(names()).toEqual([]);
    // A cleared member's old timer does not fire into a later list.
    typing.start("u3", "Eva");
    vi.advanceTimersByTime(TYPING_EXPIRY_MS - 1);
    expect(names()).toEqual(["Eva"]);
  });
});
