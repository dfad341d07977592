#!/usr/bin/env bash
# Keeps the server's folders layered. A domain folder (auth, organizations, billing, …) includes
# another domain only through that domain's public headers, listed below; infrastructure (core,
# db, http, mail, realtime) includes no domain; app/ and main.cpp, which assemble the server,
# include a domain's module.hpp and its public headers. Any folder may include infrastructure,
# and a domain app/'s headers (which define what a module is and is given). Prints each
# offending file:line and exits non-zero when there is one.
#
# Public headers are declared here, one path per line: a domain offers another header to the
# rest of the server by adding it to this list.
PUBLIC_HEADERS='
audit/log.hpp
auth/users.hpp
organizations/roles.hpp
organizations/scope.hpp
scripture/books.hpp
scripture/passages.hpp
scripture/references.hpp
scripture/verse_search.hpp
search/full_text.hpp
search/list_filter.hpp
search/text.hpp
seminary/events.hpp
storage/files.hpp
'
INFRASTRUCTURE=' core db http mail realtime '
set -euo pipefail

src=$(cd "$(dirname "$0")/../src" && pwd)
root=$(cd "$src/../.." && pwd)
status=0
while IFS=: read -r file line text; do
  header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
  to=${header%%/*}
  [[ $header == */* && -d $src/$to && $INFRASTRUCTURE != *" $to "* && $to != app ]] || continue  # not a domain's
  from=${file#"$src"/}
  [[ $from == */* ]] && from=${from%%/*} || from=app  # main.cpp assembles like app/
  [[ $from == "$to" ]] && continue
  grep -qxF "$header" <<<"$PUBLIC_HEADERS" && [[ $INFRASTRUCTURE != *" $from "* ]] && continue
  [[ $from == app && $header == "$to/module.hpp" ]] && continue
  echo "${file#"$root"/}:$line: includes $header, which is not a public header of $to/"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" --include='*.cpp' --include='*.hpp')
exit "$status"
