#!/usr/bin/env bash
# Publishes a release of the desktop program: signs each release archive with minisign and writes the
# update manifest the installed programs check.
#
#   scripts/publish-release.sh -k SECRET_KEY -u BASE_URL -o OUT_DIR [-n NOTES] ARCHIVE...
#
# ARCHIVE      build/dist/orvanta-desktop-<version>-<platform>.tar.gz, one per platform, all the same version
# SECRET_KEY   minisign secret key file (minisign asks for its password when it has one)
# BASE_URL     public address OUT_DIR is served at, e.g. https://downloads.example.org/orvanta
# OUT_DIR      receives the archives, their .minisig files and desktop/latest.json
# NOTES        release notes (optional)
#
# With ORVANTA_UPDATE_PUBKEY set (the shell's build setting), every signature is checked against it before
# the manifest is written, so a release signed with the wrong key is never published.
set -euo pipefail

die() { printf 'publish-release: %s\n' "$*" >&2; exit 1; }
usage() { sed -n '5,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

secret_key="" base_url="" out_dir="" notes=""
while getopts 'k:u:o:n:h' option; do
  case $option in
    k) secret_key=$OPTARG ;;
    u) base_url=${OPTARG%/} ;;
    o) out_dir=$OPTARG ;;
    n) notes=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ -n $secret_key && -n $base_url && -n $out_dir && $# -gt 0 ]] || usage
[[ -f $secret_key ]] || die "no secret key at $secret_key"
[[ $base_url == https://* ]] || die "the base address must be https:// (the programs fetch only over HTTPS)"
command -v minisign >/dev/null || die "minisign is needed (apt-get install minisign)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -n ${ORVANTA_UPDATE_PUBKEY:-} ]]; then
  printf '%s' "$ORVANTA_UPDATE_PUBKEY" | base64 -d > "$work/public.key" 2>/dev/null ||
    die "ORVANTA_UPDATE_PUBKEY is not base64"
fi

mkdir -p "$out_dir/desktop"
version="" entries="$work/entries.jsonl"
: > "$entries"
for archive in "$@"; do
  [[ -f $archive ]] || die "no archive at $archive"
  info=$(tar -xzOf "$archive" orvanta-desktop/bundle.json 2>/dev/null) ||
    die "$archive does not hold orvanta-desktop/bundle.json"
  read -r this_version platform < <(node -e '
    const info = JSON.parse(process.argv[1]);
    if (info.name !== "orvanta-desktop" || !info.version || !info.platform) process.exit(1);
    console.log(info.version, info.platform);' "$info") || die "$archive has an invalid bundle.json"
  [[ -z $version || $version == "$this_version" ]] || die "archives of different versions: $version and $this_version"
  version=$this_version

  name=$(basename "$archive")
  cp "$archive" "$out_dir/$name"
  minisign -S -s "$secret_key" -m "$out_dir/$name" -x "$out_dir/$name.minisig" \
    -t "orvanta-desktop $version $platform $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  if [[ -f $work/public.key ]]; then
    minisign -V -q -p "$work/public.key" -m "$out_dir/$name" -x "$out_dir/$name.minisig" ||
      die "the signature of $name does not match ORVANTA_UPDATE_PUBKEY"
  fi
  printf '%s\t%s\t%s\n' "$platform" "$base_url/$name" "$(base64 -w0 < "$out_dir/$name.minisig")" >> "$entries"
done

# The manifest goes last and in one rename, so a program never sees it before its archives.
node -e '
  const fs = require("fs");
  const [entries, version, notes, out] = process.argv.slice(1);
  const platforms = {};
  for (const line of fs.readFileSync(entries, "utf8").split("\n").filter(Boolean)) {
    const [platform, url, signature] = line.split("\t");
    platforms[platform] = { url, signature };
  }
  const manifest = { version, pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"), platforms };
  if (notes) manifest.notes = notes;
  fs.writeFileSync(out + ".part", JSON.stringify(manifest, null, 2) + "\n");
  fs.renameSync(out + ".part", out);' "$entries" "$version" "$notes" "$out_dir/desktop/latest.json"
echo "Published $version: $out_dir/desktop/latest.json"
