# The catalogues in contract/ that both sides build on, turned into one generated C++ header
# (contract/catalogue.hpp): feature keys with their defaults, the role ladder, the plans and
# subscription states, the realtime event names, the audit action codes and the validation
# sentences. The server's own tables are made from it, so a catalogue change reaches the server
# with the next build.
set(ORVANTA_CONTRACT_DIR ${PROJECT_SOURCE_DIR}/contract)
set(ORVANTA_CONTRACT_HEADER ${CMAKE_BINARY_DIR}/generated/contract/catalogue.hpp)

foreach(name IN ITEMS features roles plans events audit-actions messages content-security-policy)
  file(READ ${ORVANTA_CONTRACT_DIR}/${name}.json contract_${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVANTA_CONTRACT_DIR}/${name}.json)
endforeach()

# A C++ string literal of a text.
function(orvanta_cxx_text out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# A C++ bool of a JSON flag (ON/OFF as string(JSON) gives them).
function(orvanta_cxx_flag out flag)
  if(flag)
    set(${out} "true" PARENT_SCOPE)
  else()
    set(${out} "false" PARENT_SCOPE)
  endif()
endfunction()

# Features: key and default.
set(features_cxx "")
string(JSON feature_count LENGTH "${contract_features}" features)
math(EXPR last "${feature_count} - 1")
foreach(i RANGE ${last})
  string(JSON key GET "${contract_features}" features ${i} key)
  string(JSON default GET "${contract_features}" features ${i} default)
  orvanta_cxx_text(key "${key}")
  orvanta_cxx_flag(default "${default}")
  string(APPEND features_cxx "    {${key}, ${default}},\n")
endforeach()
string(JSON missing_is_on GET "${contract_features}" missingKeyIsOn)
orvanta_cxx_flag(missing_is_on "${missing_is_on}")

# Roles, least first.
set(roles_cxx "")
string(JSON role_count LENGTH "${contract_roles}" ladder)
math(EXPR last "${role_count} - 1")
foreach(i RANGE ${last})
  string(JSON value GET "${contract_roles}" ladder ${i} value)
  orvanta_cxx_text(value "${value}")
  string(APPEND roles_cxx "    ${value},\n")
endforeach()
string(JSON default_role GET "${contract_roles}" defaultForNewMember)
orvanta_cxx_text(default_role "${default_role}")

# Plans and subscription states.
set(plans_cxx "")
string(JSON plan_count LENGTH "${contract_plans}" plans)
math(EXPR last "${plan_count} - 1")
foreach(i RANGE ${last})
  string(JSON value GET "${contract_plans}" plans ${i} value)
  string(JSON name GET "${contract_plans}" plans ${i} name)
  string(JSON price GET "${contract_plans}" plans ${i} price)
  string(JSON paid GET "${contract_plans}" plans ${i} paid)
  orvanta_cxx_text(value "${value}")
  orvanta_cxx_text(name "${name}")
  orvanta_cxx_text(price "${price}")
  orvanta_cxx_flag(paid "${paid}")
  string(APPEND plans_cxx "    {${value}, ${name}, ${price}, ${paid}},\n")
endforeach()
set(statuses_cxx "")
string(JSON status_count LENGTH "${contract_plans}" statuses)
math(EXPR last "${status_count} - 1")
foreach(i RANGE ${last})
  string(JSON value GET "${contract_plans}" statuses ${i} value)
  orvanta_cxx_text(value "${value}")
  string(APPEND statuses_cxx "    ${value},\n")
endforeach()

# Realtime event names.
set(events_cxx "")
string(JSON event_count LENGTH "${contract_events}" events)
math(EXPR last "${event_count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${contract_events}" events ${i} name)
  orvanta_cxx_text(name "${name}")
  string(APPEND events_cxx "    ${name},\n")
endforeach()

# Audit action codes (their phrases are for the screens).
set(audit_actions_cxx "")
string(JSON audit_action_count LENGTH "${contract_audit-actions}" actions)
math(EXPR last "${audit_action_count} - 1")
foreach(i RANGE ${last})
  string(JSON code GET "${contract_audit-actions}" actions ${i} code)
  orvanta_cxx_text(code "${code}")
  string(APPEND audit_actions_cxx "    ${code},\n")
endforeach()

# Validation sentences, each under its key in snake case (emailRequired: email_required).
set(messages_cxx "")
string(JSON message_count LENGTH "${contract_messages}" messages)
math(EXPR last "${message_count} - 1")
foreach(i RANGE ${last})
  string(JSON key MEMBER "${contract_messages}" messages ${i})
  string(JSON sentence GET "${contract_messages}" messages ${key})
  string(REGEX REPLACE "([A-Z])" "_\\1" key "${key}")
  string(TOLOWER "${key}" key)
  orvanta_cxx_text(sentence "${sentence}")
  string(APPEND messages_cxx "inline constexpr std::string_view ${key} = ${sentence};\n")
endforeach()

# Content-Security-Policy of the client's pages: each directive's name and its sources joined
# with spaces, placeholders ({api-origin}, {api-websocket}) left for the serving side.
set(csp_cxx "")
string(JSON directive_count LENGTH "${contract_content-security-policy}" directives)
math(EXPR last "${directive_count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${contract_content-security-policy}" directives ${i} name)
  string(JSON source_count LENGTH "${contract_content-security-policy}" directives ${i} sources)
  set(sources "")
  math(EXPR last_source "${source_count} - 1")
  foreach(j RANGE ${last_source})
    string(JSON source GET "${contract_content-security-policy}" directives ${i} sources ${j})
    list(APPEND sources "${source}")
  endforeach()
  list(JOIN sources " " sources)
  orvanta_cxx_text(name "${name}")
  orvanta_cxx_text(sources "${sources}")
  string(APPEND csp_cxx "    {${name}, ${sources}},\n")
endforeach()

set(contract_header "// Generated by cmake/Contract.cmake from the catalogues in contract/: change those, not this.
#pragma once
#include <array>
#include <string_view>

namespace orvanta::contract {

struct Feature {
  std::string_view key;
  bool default_on;  // for an organization that carries no feature map
};

// In sidebar and settings order.
inline constexpr std::array<Feature, ${feature_count}> kFeatures{{
${features_cxx}}};

// Whether a key missing from an organization's feature map counts as on.
inline constexpr bool kMissingFeatureIsOn = ${missing_is_on};

// Organization roles, least first.
inline constexpr std::array<std::string_view, ${role_count}> kRoleLadder{{
${roles_cxx}}};
inline constexpr std::string_view kDefaultRoleForNewMember = ${default_role};

struct Plan {
  std::string_view value;
  std::string_view name;
  std::string_view price;
  bool paid;  // only paid plans go through checkout
};

// Cheapest first.
inline constexpr std::array<Plan, ${plan_count}> kPlans{{
${plans_cxx}}};
inline constexpr std::array<std::string_view, ${status_count}> kSubscriptionStatuses{{
${statuses_cxx}}};

// Names of the events of the realtime channel.
inline constexpr std::array<std::string_view, ${event_count}> kEventNames{{
${events_cxx}}};

// Action codes of the audit log.
inline constexpr std::array<std::string_view, ${audit_action_count}> kAuditActions{{
${audit_actions_cxx}}};

struct CspDirective {
  std::string_view name;
  std::string_view sources;  // space-separated; may hold {api-origin} and {api-websocket}
};

// The Content-Security-Policy of the client's pages, in order.
inline constexpr std::array<CspDirective, ${directive_count}> kContentSecurityPolicy{{
${csp_cxx}}};

// Validation sentences both sides show for the same rule.
namespace messages {
${messages_cxx}}  // namespace messages

}  // namespace orvanta::contract
")

# Written only when it changed, so an unrelated reconfiguration rebuilds nothing.
set(previous_header "")
if(EXISTS ${ORVANTA_CONTRACT_HEADER})
  file(READ ${ORVANTA_CONTRACT_HEADER} previous_header)
endif()
if(NOT previous_header STREQUAL contract_header)
  file(WRITE ${ORVANTA_CONTRACT_HEADER} "${contract_header}")
endif()

add_library(orvanta_contract INTERFACE)
target_include_directories(orvanta_contract INTERFACE ${CMAKE_BINARY_DIR}/generated)
