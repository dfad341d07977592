import { createContext, type ReactNode, useContext, useState } from "react";

interface ReaderVersion {
  /** The version the reading pane shows, while one is shown. */
  versionId: string | undefined;
  setVersionId: (id: string | undefined) => void;
}

const ReaderVersionContext = createContext<ReaderVersion>({ versionId: undefined, setVersionId: () => {} });

/** Lets the Bible frame's badge name the version the reading pane actually uses. */
export function ReaderVersionProvider({ children }: { children: ReactNode }) {
  const [versionId, setVersionId] = useState<string | undefined>();
  return (
    <ReaderVersionContext.Provider value={{ versionId, setVersionId }}>
      {children}
    </ReaderVersionContext.Provider>
  );
}

export function useReaderVersion(): ReaderVersion {
  return useContext(ReaderVersionContext);
}
