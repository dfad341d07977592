#pragma once
#include <string>
#include <string_view>

#include "billing/rules.hpp"

namespace orvanta::billing {

// Text made safe to place inside HTML elements and quoted attributes.
std::string html_escape(std::string_view text);

// The sandbox's payment page: the organization, the plan and its price, a button that
// confirms the test payment (a form posting to this same page) and a way back. It asks for
// no card details: nothing is charged.
std::string checkout_page_html(std::string_view organization_name, const Plan& plan, std::string_view cancel_address);

// A short page telling why the checkout cannot go on, with a way back when one is known.
std::string notice_page_html(std::string_view title, std::string_view text, std::string_view back_address);

}  // namespace orvanta::billing
