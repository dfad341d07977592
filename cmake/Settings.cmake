# Build settings shared by the shell and the client build. The project's `orvanta`
# script passes them in; nothing secret has a default here.
set(ORVANTA_API_URL "http://127.0.0.1:8787" CACHE STRING "API server base address")
set(ORVANTA_SIGNING_KEY "" CACHE STRING "Request-signing key shared with the server")
set(ORVANTA_UPDATE_MANIFEST_URL "" CACHE STRING "Update manifest address (HTTPS)")
set(ORVANTA_UPDATE_PUBKEY "" CACHE STRING "Update public key (base64 of a minisign public-key file)")
set(ORVANTA_CLIENT_DIST "${CMAKE_SOURCE_DIR}/client/dist" CACHE PATH "Built client served by the shell")
