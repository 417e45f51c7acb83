#pragma once
// Addresses that reach the ad clients from settings and from ad responses are
// outside input: each is checked before anything is fetched or opened.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Empty when a picture or tracking address may be fetched (http, https or the
// bundled asset: scheme, no blanks or control characters), otherwise why not.
std::string fetchAddressRefusal(std::string_view address);

// `pattern` with each "{name}" replaced by its value, percent-encoded so an
// identifier cannot add path steps or query parts of its own.
std::string fillAddress(std::string_view pattern, const std::vector<std::pair<std::string_view, std::string_view>>& values);
