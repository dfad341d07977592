import { useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useApiClient } from "../../lib/api/ApiClientContext";
import { versionsQuery } from "./api";
import { useReaderVersion } from "./ReaderVersionContext";
import { DEFAULT_PARALLEL_VERSION, DEFAULT_PRIMARY_VERSION, startingVersion } from "./versions";

/** The versions the reading pane shows, and whether it shows the second one beside the first. */
export interface ReadingVersions {
  /** Undefined until the starting versions are known. */
  primary: string | undefined;
  parallel: string | undefined;
  parallelOn: boolean;
  choosePrimary: (id: string) => void;
  chooseParallel: (id: string) => void;
  toggleParallel: () => void;
}

/**
 * The reader's choice of versions, held by the workspace so that it outlives the reading pane
 * (the "Libros" tab and a new book both take the pane away) and goes back to the defaults only
 * with the workspace. The version list is asked for once there is a passage to read.
 */
export function useReadingVersions(reading: boolean): ReadingVersions {
  const api = useApiClient();
  const versions = useQuery({ ...versionsQuery(api), enabled: reading });
  // A choice the reader made; until then the default, once the server's list is known.
  const [primaryChoice, setPrimaryChoice] = useState<string>();
  const [parallelChoice, setParallelChoice] = useState<string>();
  const [parallelOn, setParallelOn] = useState(false);

  // The starting versions are decided once, when the version list first settles: a failed list
  // that is fetched again (a new selector mounting) must not put the pane back to waiting.
  const [starting, setStarting] = useState<{ primary: string; parallel: string }>();
  const listSettled = versions.isSuccess || versions.isError;
  useEffect(() => {
    if (!listSettled) return;
    setStarting(
      (decided) =>
        decided ?? {
          primary: startingVersion(versions.data, DEFAULT_PRIMARY_VERSION, 0),
          parallel: startingVersion(versions.data, DEFAULT_PARALLEL_VERSION, 1),
        },
    );
  }, [listSettled, versions.data]);
  const primary = primaryChoice ?? starting?.primary;

  const { setVersionId } = useReaderVersion();
  useEffect(() => {
    setVersionId(primary);
    return () => setVersionId(undefined);
  }, [primary, setVersionId]);

  return {
    primary,
    parallel: parallelChoice ?? starting?.parallel,
    parallelOn,
    choosePrimary: setPrimaryChoice,
    chooseParallel: setParallelChoice,
    toggleParallel: () => setParallelOn((on) => !on),
  };
}
