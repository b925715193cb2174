// Fuzz target: arbitrary request bodies for every operation of the backend, read the way the
// HTTP server reads them (JSON or a "bad-json" answer), from a signed-in guest.
#include "tests/cloud/fuzz/FuzzBackend.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <algorithm>
#include <array>

namespace {

using namespace vl;

// Signing out and deleting the account would end the guest's session for the inputs after.
constexpr std::array kOps = {cloud_op::health,        cloud_op::guest,        cloud_op::registerEmail,
                             cloud_op::signIn,        cloud_op::currentUser,  cloud_op::sendReset,
                             cloud_op::completeReset, cloud_op::link,         cloud_op::get,
                             cloud_op::set,           cloud_op::remove,       cloud_op::query,
                             cloud_op::update,        cloud_op::compareAndSet};

std::vector<std::uint8_t> seed(std::uint8_t op, const std::string& body) {
    std::vector<std::uint8_t> out(body.size() + 1);
    out[0] = op;
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

} // namespace

std::vector<std::vector<std::uint8_t>> vl::fuzz::seeds() {
    return {
        seed(8, R"({"path":"users/u"})"),
        seed(9, R"({"path":"users/u/a","value":{"b":1,"c":2.5,"d":"x","e":null}})"),
        seed(10, R"({"path":"users/u/a"})"),
        seed(11, R"({"path":"users/u","order":"value","limitToFirst":3})"),
        seed(12, R"({"path":"users/u","values":{"a/b":true}})"),
        seed(13, R"({"path":"users/u/n","expected":null,"value":1})"),
        seed(2, R"({"email":"a@b.c","password":"secret1"})"),
        seed(3, R"({"email":"a@b.c","password":"secret1"})"),
        seed(6, R"({"token":"abc","password":"secret2"})"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vl::fuzz::FuzzBackend backend;
    if (size == 0) return 0;
    CloudRequest request;
    request.op = kOps[data[0] % kOps.size()];
    request.token = backend.token;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The fuzzer's paths land in the guest's own tree, where the rules let it write.
    std::string own = "users/" + backend.uid;
    for (std::size_t at = text.find("users/u"); at != std::string::npos;
         at = text.find("users/u", at + own.size()))
        text.replace(at, 7, own);
    if (!text.empty()) {
        request.body = nlohmann::json::parse(text, nullptr, false);
        if (request.body.is_discarded()) return 0; // the server answers "bad-json" before the service
    }
    backend.handle(request);
    return 0;
}
