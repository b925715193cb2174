// Fuzz target: arbitrary path texts, parsed and then written and read through the backend.
// A path that parses keeps its shape through its text form, and the service accepts exactly
// the paths that parse: a value set at one reads back, then is removed again.
#include "engine/cloud/DbPath.h"
#include "tests/cloud/fuzz/FuzzBackend.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

using namespace vl;

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

void checkShape(const DbPath& path) {
    auto again = DbPath::parse(path.text());
    if (!again || *again != path) std::abort();
    if (path.depth() > DbLimits::maxDepth || path.text().size() > DbLimits::maxPathBytes) std::abort();
    for (const auto& segment : path.segments())
        if (DbPath::segmentError(segment)) std::abort();
    if (!path.isRoot() && (!path.parent().contains(path) || path.contains(path.parent()))) std::abort();
    if (!isValidUtf8(printableText(path.text()))) std::abort();
}

} // namespace

std::vector<std::vector<std::uint8_t>> vl::fuzz::seeds() {
    return {bytes("a"),    bytes("a/b/c"),     bytes("x y/\xc3\xa9t\xc3\xa9"),
            bytes("a//b"), bytes("$x/.y/[z]"), bytes(std::string(300, 'k'))};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vl::fuzz::FuzzBackend backend;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = DbPath::parse(text);
    if (parsed) checkShape(*parsed);
    if (text.empty()) return 0;

    std::string full = "users/" + backend.uid + "/" + text;
    bool valid = DbPath::parse(full).ok();
    CloudReply set =
        backend.handle(CloudRequest{cloud_op::set, backend.token, {{"path", full}, {"value", 7}}});
    if (set.ok() != valid) std::abort();
    if (!set.ok()) return 0;
    CloudReply get = backend.handle(CloudRequest{cloud_op::get, backend.token, {{"path", full}}});
    if (!get.ok() || get.body["value"] != nlohmann::json(7)) std::abort();
    if (!backend.handle(CloudRequest{cloud_op::remove, backend.token, {{"path", full}}}).ok()) std::abort();
    return 0;
}
