#pragma once
// Access rules: a list of path patterns, each with an optional read and write condition. An
// operation on a path is allowed when a rule whose pattern matches the path or one of its
// ancestors grants it; everything else is denied. Patterns bind variables ("users/$uid") that
// conditions use, with the caller's identity and data at other paths:
//
//   { "rules": [
//       { "path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid" },
//       { "path": "Crews/$crew/Members/$member",
//         "write": "auth.uid == $member || root/Crews/$crew/LeaderUid == auth.uid" },
//       { "path": "Crews/$crew/Points",
//         "write": "root/users/auth.uid/Crew/Name == $crew" } ] }
//
// Conditions: || && ! == != < <= > >=, parentheses, literals (true, false, null, numbers,
// 'text'), $variables, auth.uid, auth.anonymous, auth.email; data(path) and newData(path) (the
// value at an absolute path before and after the write; no argument means the rule's own node),
// written also root/path and newRoot/path; exists(path) / newExists(path), count(path) /
// newCount(path) (number of children), and isNumber(x), isString(x), isBool(x). Path segments
// are literal text, $variables, auth.uid or [condition], a segment named by a value, e.g.
// root/Crews/[root/users/auth.uid/Crew/Name]/LeaderUid. Values compare in the tree's total
// order. A condition that cannot be evaluated (a computed segment with nothing stored) denies.
#include "engine/base/Result.h"
#include "engine/cloud/DbPath.h"
#include "engine/cloud/DbValue.h"
#include "server/backend/Store.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {

struct AuthInfo {
    std::string uid; // empty when the caller is signed out
    bool anonymous = false;
    std::string email;
    bool signedIn() const { return !uid.empty(); }
};

struct PendingWrite {
    DbPath path;
    DbValue value; // none removes
};

// The value at `path` once `writes` are applied over `before` (the value stored there now).
DbValue valueAfterWrites(const DbPath& path, DbValue before, const std::vector<PendingWrite>& writes);

class RuleExpr;

class RuleSet {
public:
    // Parses the rules text (JSON); every error names the rule and what is wrong.
    static Result<RuleSet> parse(const std::string& text);
    // The default: each user reads and writes `users/<own uid>` only.
    static const char* defaultText();

    RuleSet(RuleSet&&) noexcept;
    RuleSet& operator=(RuleSet&&) noexcept;
    ~RuleSet();

    bool canRead(const AuthInfo& auth, const DbPath& path, StoreView& data) const;
    // `writes` are all the writes of the operation (one for a set, several for an update).
    bool canWrite(const AuthInfo& auth, const DbPath& path, StoreView& data,
                  const std::vector<PendingWrite>& writes) const;

private:
    RuleSet();
    struct Rule;
    bool allowed(bool write, const AuthInfo& auth, const DbPath& path, StoreView& data,
                 const std::vector<PendingWrite>* writes) const;
    std::vector<Rule> rules_;
};

} // namespace vl
