/*
 * Parses access rules from JSON text and decides whether a caller may read or write a path.
 * RuleSet::parse splits each rule's path into literal and variable segments and hands the
 * conditions to Parser, which builds a RuleExpr tree by recursive descent. For a request,
 * allowed() finds rules whose pattern matches the start of the path, binds their variables and
 * lets eval() walk the tree with an EvalContext. A condition that cannot be evaluated gives
 * nullopt, which is kept apart from a stored none. Pending writes are laid over the stored value
 * in memory, so a condition can judge the state after them.
 */
#include "server/backend/Rules.h"

#include <cctype>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace vl {

// Works out the value at path as if the writes had been applied in order, without touching the
// store. The caller passes the present value at that same path as before. A write that is neither
// above, at nor below path leaves it unchanged.
DbValue valueAfterWrites(const DbPath& path, DbValue before, const std::vector<PendingWrite>& writes) {
    DbValue v = std::move(before);
    for (const auto& w : writes) {
        if (w.path.contains(path)) {
            // A write at or above path replaces everything there, so what it does not mention is
            // gone: for path users/u1/name, writing {age: 3} at users/u1 leaves none.
            const DbValue* inner = w.value.find(w.path.relative(path));
            v = inner ? *inner : DbValue{};
        } else if (path.contains(w.path)) {
            // A write below path changes only its own part of the tree: for path users/u1, a write
            // at users/u1/age sets age inside v and keeps the other children.
            v.assign(path.relative(w.path), w.value);
        }
    }
    return v;
}

// --- expressions ---

// One segment of a path in a rule: literal text, a pattern variable, the caller's uid, or an
// expression whose value (a text, or an integer as its decimal digits) names the segment.
struct PathPiece {
    enum Kind { Literal, Var, AuthUid, Computed } kind;
    std::string text;
    // A shared_ptr can be declared while RuleExpr is still incomplete, which the two types need
    // because each holds the other; it also keeps PathPiece copyable.
    std::shared_ptr<RuleExpr> expr; // Computed only
};

class RuleExpr {
public:
    enum class Kind {
        Literal,
        Var,
        AuthUid,
        AuthAnonymous,
        AuthEmail,
        Data,
        NewData,
        Exists,
        NewExists,
        Count,
        NewCount,
        IsNumber,
        IsString,
        IsBool,
        Not,
        And,
        Or,
        Cmp
    };
    // parsePrimary() relies on this default: for numbers, texts, true, false and null it sets just
    // the literal.
    Kind kind = Kind::Literal;
    DbValue literal;
    std::string name; // variable name, or the comparison operator
    // Set for empty parentheses, as in data(), meaning the node that the rule's pattern matched.
    // The flag is needed because an empty path alone would resolve to the root of the store.
    bool ownNode = false;
    // Counted from the root of the store, not from the matched node, so data(a/b) and root/a/b
    // mean the same.
    std::vector<PathPiece> path;
    // Operands: both are set for And, Or and Cmp, only a for Not and the type tests.
    std::unique_ptr<RuleExpr> a, b;
};

namespace {

using Vars = std::map<std::string, std::string, std::less<>>;

// Holds references only, so it must not outlive the allowed() call that builds it. The node may
// lie above the requested path, since a pattern can be shorter than the path.
struct EvalContext {
    const AuthInfo& auth;
    const Vars& vars;
    const DbPath& node;
    StoreView& data;
    const std::vector<PendingWrite>* writes; // null for reads
};

class Parser {
public:
    // Keeps a view of src and a reference to patternVars, so both must outlive the parser. The
    // finished tree copies its texts and refers to neither.
    Parser(std::string_view src, const Vars& patternVars) : src_(src), vars_(patternVars) {}

    Result<std::unique_ptr<RuleExpr>> parseAll() {
        auto e = parseOr();
        // After an error the tree may be null or have null children, so error_ must be checked
        // before e is used.
        if (!error_.empty()) return Result<std::unique_ptr<RuleExpr>>::failure(error_);
        skipSpace();
        // Text left over is an error; otherwise a condition such as "a == b c" would be accepted
        // with its tail ignored.
        if (pos_ != src_.size())
            return fail("unexpected text at \"" + std::string(src_.substr(pos_, 20)) + "\"");
        return e;
    }

private:
    Result<std::unique_ptr<RuleExpr>> fail(std::string msg) {
        return Result<std::unique_ptr<RuleExpr>>::failure(std::move(msg));
    }
    // Keeps the first message only. Callers go on for a moment after a failure and may report a
    // missing ')' that merely follows from the first error.
    std::unique_ptr<RuleExpr> error(std::string msg) {
        if (error_.empty()) error_ = std::move(msg);
        return nullptr;
    }
    void skipSpace() {
        while (pos_ < src_.size() && std::isspace(static_cast<unsigned char>(src_[pos_])))
            ++pos_;
    }
    // Compares plain characters with no look at what follows, so a caller must try a longer token
    // before its own prefix. At the end of the text substr() gives an empty view and nothing
    // matches.
    bool eat(std::string_view tok) {
        skipSpace();
        if (src_.substr(pos_, tok.size()) == tok) {
            pos_ += tok.size();
            return true;
        }
        return false;
    }
    static std::unique_ptr<RuleExpr> binary(RuleExpr::Kind k, std::unique_ptr<RuleExpr> a,
                                            std::unique_ptr<RuleExpr> b, std::string op = {}) {
        auto e = std::make_unique<RuleExpr>();
        e->kind = k;
        e->a = std::move(a);
        e->b = std::move(b);
        e->name = std::move(op);
        return e;
    }
    // The grammar has one method per level, loosest first: ||, then &&, then !, then comparison,
    // then primary. So "a || b && c" groups as a || (b && c). Equal operators group to the left.
    std::unique_ptr<RuleExpr> parseOr() {
        auto left = parseAnd();
        while (error_.empty() && eat("||"))
            left = binary(RuleExpr::Kind::Or, std::move(left), parseAnd());
        return left;
    }
    std::unique_ptr<RuleExpr> parseAnd() {
        auto left = parseNot();
        while (error_.empty() && eat("&&"))
            left = binary(RuleExpr::Kind::And, std::move(left), parseNot());
        return left;
    }
    // The operand is parsed by parseNot() again, which reaches down to parseCmp(), so ! binds more
    // loosely than a comparison: "!a == b" means !(a == b).
    std::unique_ptr<RuleExpr> parseNot() {
        skipSpace();
        // Without the test for "!=", a stray "!=" would be read as a negation followed by "=".
        if (src_.substr(pos_, 2) != "!=" && eat("!")) return binary(RuleExpr::Kind::Not, parseNot(), nullptr);
        return parseCmp();
    }
    std::unique_ptr<RuleExpr> parseCmp() {
        auto left = parsePrimary();
        if (!error_.empty()) return nullptr;
        // The two-character operators come first; with "<" ahead of "<=", the text "a <= 1" would
        // leave "= 1" behind as the right operand.
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"}) {
            // The right side is a primary, so comparisons do not chain: "a < b < c" stops after b
            // and parseAll() refuses the rest. A negated right side needs parentheses, as in "a ==
            // (!b)".
            if (eat(op)) return binary(RuleExpr::Kind::Cmp, std::move(left), parsePrimary(), op);
        }
        return left;
    }
    std::unique_ptr<RuleExpr> parsePrimary() {
        skipSpace();
        if (pos_ >= src_.size()) return error("the condition ends too early");
        auto e = std::make_unique<RuleExpr>();
        char c = src_[pos_];
        if (c == '(') {
            ++pos_;
            auto inner = parseOr();
            if (!eat(")")) return error("a ')' is missing");
            return inner;
        }
        if (c == '\'' || c == '"') {
            // The text runs to the next quote of the same kind and has no escapes, so a text
            // holding an apostrophe must be written in double quotes.
            auto end = src_.find(c, pos_ + 1);
            if (end == std::string_view::npos) return error("a text literal is not closed");
            e->literal = DbValue(std::string(src_.substr(pos_ + 1, end - pos_ - 1)));
            pos_ = end + 1;
            return e;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            std::size_t start = pos_++;
            bool frac = false;
            while (pos_ < src_.size() &&
                   (std::isdigit(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '.')) {
                frac = frac || src_[pos_] == '.';
                ++pos_;
            }
            std::string num(src_.substr(start, pos_ - start));
            // The conversions throw on a lone '-' and on a number out of range; the catch turns
            // that into a parse error, so no exception leaves the parser.
            try {
                e->literal =
                    frac ? DbValue(std::stod(num)) : DbValue(static_cast<std::int64_t>(std::stoll(num)));
            } catch (...) {
                return error("bad number \"" + num + "\"");
            }
            return e;
        }
        if (c == '$') {
            std::string name = word(pos_ + 1);
            pos_ += 1 + name.size();
            // Refusing unknown names here is what lets resolvePath() and eval() use the result of
            // find() unchecked.
            if (!vars_.contains(name)) return error("unknown variable $" + name);
            e->kind = RuleExpr::Kind::Var;
            e->name = name;
            return e;
        }
        // A word takes in dots and hyphens, so auth.uid arrives as a single name.
        std::string w = word(pos_);
        if (w.empty()) return error("unexpected character '" + std::string(1, c) + "'");
        pos_ += w.size();
        if (w == "true" || w == "false")
            e->literal = DbValue(w == "true");
        else if (w == "null")
            e->literal = DbValue{};
        else if (w == "auth.uid")
            e->kind = RuleExpr::Kind::AuthUid;
        else if (w == "auth.anonymous")
            e->kind = RuleExpr::Kind::AuthAnonymous;
        else if (w == "auth.email")
            e->kind = RuleExpr::Kind::AuthEmail;
        else if (w == "isNumber" || w == "isString" || w == "isBool") {
            e->kind = w == "isNumber"   ? RuleExpr::Kind::IsNumber
                      : w == "isString" ? RuleExpr::Kind::IsString
                                        : RuleExpr::Kind::IsBool;
            if (!eat("(")) return error("'(' expected after " + w);
            e->a = parseOr();
            if (!error_.empty()) return nullptr;
            if (!eat(")")) return error("a ')' is missing after " + w + "(");
        } else if (w == "data" || w == "newData" || w == "exists" || w == "newExists" || w == "count" ||
                   w == "newCount") {
            e->kind = w == "data"        ? RuleExpr::Kind::Data
                      : w == "newData"   ? RuleExpr::Kind::NewData
                      : w == "exists"    ? RuleExpr::Kind::Exists
                      : w == "newExists" ? RuleExpr::Kind::NewExists
                      : w == "count"     ? RuleExpr::Kind::Count
                                         : RuleExpr::Kind::NewCount;
            if (!eat("(")) return error("'(' expected after " + w);
            skipSpace();
            if (pos_ < src_.size() && src_[pos_] == ')') {
                e->ownNode = true;
            } else if (!parsePath(e->path, true)) {
                return nullptr;
            }
            if (!eat(")")) return error("a ')' is missing after " + w + "(");
        } else if (w == "root" || w == "newRoot") {
            // root/a/$b/[expr]: the value at that path before (root) or after (newRoot) the write.
            e->kind = w == "root" ? RuleExpr::Kind::Data : RuleExpr::Kind::NewData;
            // No spaces are skipped here: the '/' must follow root directly.
            if (pos_ >= src_.size() || src_[pos_] != '/') return error("'/' and a path expected after " + w);
            ++pos_;
            if (!parsePath(e->path, false)) return nullptr;
        } else {
            return error("unknown name \"" + w + "\"");
        }
        return e;
    }
    // Segments joined by '/'. Inside a call's parentheses a segment runs to the next '/' or ')'
    // (surrounding spaces dropped); after root/ it ends at a space or an operator as well.
    bool parsePath(std::vector<PathPiece>& out, bool inCall) {
        auto ends = [inCall](char c) {
            if (c == '/' || c == '[' || c == ']' || c == ')') return true;
            return !inCall && (std::isspace(static_cast<unsigned char>(c)) || std::strchr("=!<>&|(", c));
        };
        while (true) {
            if (inCall) skipSpace();
            // A computed segment must fill the whole segment. In data(a[x]) the '[' ends segment
            // a, no '/' follows, and the caller then misses its ')'.
            if (pos_ < src_.size() && src_[pos_] == '[') {
                ++pos_;
                auto inner = parseOr();
                if (!error_.empty()) return false;
                // The comma operator records the message and then makes the result false.
                if (!eat("]")) return error("a ']' is missing after a computed path segment"), false;
                out.push_back({PathPiece::Computed, {}, std::shared_ptr<RuleExpr>(std::move(inner))});
            } else {
                std::size_t start = pos_;
                while (pos_ < src_.size() && !ends(src_[pos_]))
                    ++pos_;
                std::string_view seg = src_.substr(start, pos_ - start);
                while (!seg.empty() && std::isspace(static_cast<unsigned char>(seg.back())))
                    seg.remove_suffix(1);
                if (seg.empty()) return error("a path segment is missing"), false;
                if (seg == "auth.uid") {
                    out.push_back({PathPiece::AuthUid, {}, nullptr});
                } else if (seg.front() == '$') {
                    std::string name(seg.substr(1));
                    if (!vars_.contains(name)) return error("unknown variable $" + name), false;
                    out.push_back({PathPiece::Var, name, nullptr});
                } else {
                    if (auto err = DbPath::segmentError(seg)) return error(*err), false;
                    out.push_back({PathPiece::Literal, std::string(seg), nullptr});
                }
            }
            if (inCall) skipSpace();
            if (pos_ < src_.size() && src_[pos_] == '/') {
                ++pos_;
                continue;
            }
            return true;
        }
    }
    std::string word(std::size_t at) const {
        std::size_t end = at;
        while (end < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[end])) ||
                                     src_[end] == '_' || src_[end] == '.' || src_[end] == '-'))
            ++end;
        return std::string(src_.substr(at, end - at));
    }

    std::string_view src_;
    const Vars& vars_;
    std::size_t pos_ = 0;
    std::string error_;
};

// Declared ahead because eval() and resolvePath() call each other: a computed segment is itself an
// expression, which may read another path.
std::optional<DbValue> eval(const RuleExpr& e, const EvalContext& ctx);

// Builds the concrete path for this request, or gives nullopt when a segment has no usable value.
// With the text u7 stored at owner, data(users/[data(owner)]) resolves to users/u7.
std::optional<DbPath> resolvePath(const RuleExpr& e, const EvalContext& ctx) {
    if (e.ownNode) return ctx.node;
    DbPath p;
    for (const auto& piece : e.path) {
        std::string seg;
        switch (piece.kind) {
        case PathPiece::Literal:
            seg = piece.text;
            break;
        case PathPiece::AuthUid:
            seg = ctx.auth.uid;
            break;
        case PathPiece::Var:
            seg = ctx.vars.find(piece.text)->second;
            break;
        case PathPiece::Computed: {
            // A stored value names the segment: a text as it is, an integer in decimal.
            auto v = eval(*piece.expr, ctx);
            if (!v) return std::nullopt;
            if (v->kind() == DbKind::String)
                seg = v->asString();
            else if (v->kind() == DbKind::Int)
                seg = std::to_string(v->asInt());
            else
                return std::nullopt; // none (nothing stored there), a map, a bool...
            break;
        }
        }
        auto next = p.child(seg);
        if (!next) return std::nullopt; // e.g. auth.uid while signed out, a stored bad key
        p = std::move(next).value();
    }
    return p;
}

// Nullopt means that the expression could not be evaluated, while an empty DbValue means that the
// value is none. Keeping them apart lets a condition test for null without mistaking a failed
// lookup for an absent value.
std::optional<DbValue> eval(const RuleExpr& e, const EvalContext& ctx) {
    using K = RuleExpr::Kind;
    // Counts a failed or non-bool operand as false, so in an || one side that cannot be evaluated
    // does not keep the other from granting.
    auto truth = [&](const std::unique_ptr<RuleExpr>& x) {
        auto v = eval(*x, ctx);
        return v && v->kind() == DbKind::Bool && v->asBool();
    };
    switch (e.kind) {
    case K::Literal:
        return e.literal;
    case K::Var:
        // A variable is a text even when the segment looks like a number.
        return DbValue(ctx.vars.find(e.name)->second);
    case K::AuthUid:
        // Signed out gives none, the same value as the literal null, so a condition can compare
        // auth.uid with null.
        return ctx.auth.signedIn() ? DbValue(ctx.auth.uid) : DbValue{};
    case K::AuthAnonymous:
        return ctx.auth.signedIn() ? DbValue(ctx.auth.anonymous) : DbValue{};
    case K::AuthEmail:
        return ctx.auth.email.empty() ? DbValue{} : DbValue(ctx.auth.email);
    case K::Data:
    case K::NewData:
    case K::Exists:
    case K::NewExists:
    case K::Count:
    case K::NewCount: {
        auto path = resolvePath(e, ctx);
        if (!path) return std::nullopt;
        DbValue v = ctx.data.readTree(*path);
        bool after = e.kind == K::NewData || e.kind == K::NewExists || e.kind == K::NewCount;
        // Reads carry no writes, so for them newData, newExists and newCount give the same as
        // data, exists and count.
        if (after && ctx.writes) v = valueAfterWrites(*path, std::move(v), *ctx.writes);
        if (e.kind == K::Exists || e.kind == K::NewExists) return DbValue(!v.isNone());
        if (e.kind == K::Count || e.kind == K::NewCount)
            return DbValue(static_cast<std::int64_t>(v.children().size()));
        return v;
    }
    case K::IsNumber:
    case K::IsString:
    case K::IsBool: {
        auto v = eval(*e.a, ctx);
        if (!v) return std::nullopt;
        if (e.kind == K::IsNumber) return DbValue(v->isNumber());
        if (e.kind == K::IsString) return DbValue(v->kind() == DbKind::String);
        return DbValue(v->kind() == DbKind::Bool);
    }
    case K::Not: {
        auto v = eval(*e.a, ctx);
        // A failure stays a failure here instead of turning into true: !exists(bans/[data(x)])
        // gives nullopt when nothing is stored at x.
        if (!v || v->kind() != DbKind::Bool) return std::nullopt;
        return DbValue(!v->asBool());
    }
    case K::And:
        // The right side is evaluated only when the left is true, and for || only when the left is
        // false, which saves store reads.
        return DbValue(truth(e.a) && truth(e.b));
    case K::Or:
        return DbValue(truth(e.a) || truth(e.b));
    case K::Cmp: {
        auto a = eval(*e.a, ctx);
        auto b = eval(*e.b, ctx);
        // This applies to != as well: a side that could not be evaluated does not count as
        // different.
        if (!a || !b) return std::nullopt;
        if (e.name == "==") return DbValue(*a == *b);
        if (e.name == "!=") return DbValue(!(*a == *b));
        int c = compareDbValues(*a, *b);
        if (e.name == "<") return DbValue(c < 0);
        if (e.name == "<=") return DbValue(c <= 0);
        if (e.name == ">") return DbValue(c > 0);
        return DbValue(c >= 0);
    }
    }
    // Every present kind returns inside the switch; a kind added without a case would end here and
    // grant nothing.
    return std::nullopt;
}

} // namespace

struct RuleSet::Rule {
    std::vector<PathPiece> pattern; // Literal or Var pieces
    // The names from the pattern with empty values. allowed() copies this map and fills in the
    // segments of the actual path.
    Vars vars;
    // Null when the rule does not give that condition, and then the rule grants nothing for that
    // operation.
    std::unique_ptr<RuleExpr> read, write;
};

// Defaulted here, after Rule is complete, because moving or destroying the stored rules needs its
// full definition.
RuleSet::RuleSet() = default;
RuleSet::RuleSet(RuleSet&&) noexcept = default;
RuleSet& RuleSet::operator=(RuleSet&&) noexcept = default;
RuleSet::~RuleSet() = default;

// Gives each user the tree under their own uid: caller u1 is allowed at users/u1 and users/u1/a,
// but not at users/u2, nor at users, which is shorter than the pattern.
const char* RuleSet::defaultText() {
    return R"json({
  "rules": [
    { "path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid" }
  ]
})json";
}

Result<RuleSet> RuleSet::parse(const std::string& text) {
    using R = Result<RuleSet>;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return R::failure("rules: the text is not valid JSON");
    if (!json.is_object() || !json.contains("rules") || !json["rules"].is_array())
        return R::failure("rules: expected an object with a \"rules\" array");
    RuleSet set;
    int index = 0;
    for (const auto& item : json["rules"]) {
        std::string where = "rules[" + std::to_string(index++) + "]";
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string())
            return R::failure(where + ": expected an object with a \"path\" text");
        // Unknown fields are refused so that a misspelt "write" is reported instead of silently
        // leaving the rule without that condition.
        for (auto it = item.begin(); it != item.end(); ++it)
            if (it.key() != "path" && it.key() != "read" && it.key() != "write")
                return R::failure(where + ": unknown field \"" + it.key() + "\"");
        Rule rule;
        std::string path = item["path"].get<std::string>();
        where += " (" + path + ")";
        // An empty path leaves the pattern empty, which matches every path with the root as its
        // node.
        if (!path.empty()) {
            std::size_t start = 0;
            while (true) {
                auto slash = path.find('/', start);
                std::string seg =
                    path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                if (!seg.empty() && seg.front() == '$') {
                    std::string name = seg.substr(1);
                    // A repeated name would let the later segment overwrite the earlier one when
                    // allowed() binds them.
                    if (name.empty() || rule.vars.contains(name))
                        return R::failure(where + ": variable names must be non-empty and distinct");
                    rule.vars.emplace(name, std::string{});
                    rule.pattern.push_back({PathPiece::Var, name, nullptr});
                } else {
                    if (auto err = DbPath::segmentError(seg)) return R::failure(where + ": " + *err);
                    rule.pattern.push_back({PathPiece::Literal, seg, nullptr});
                }
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        for (const char* which : {"read", "write"}) {
            if (!item.contains(which)) continue;
            if (!item[which].is_string()) return R::failure(where + ": \"" + which + "\" must be a text");
            // The temporary string lives to the end of this statement, which covers parseAll(); a
            // named Parser built from it would be left with a dangling view.
            auto expr = Parser(item[which].get<std::string>(), rule.vars).parseAll();
            if (!expr) return R::failure(where + " " + which + ": " + expr.error());
            (std::string_view(which) == "read" ? rule.read : rule.write) = std::move(expr).value();
        }
        set.rules_.push_back(std::move(rule));
    }
    return set;
}

// One granting rule is enough, so rules only add access: a later or deeper rule cannot take back
// what another grants, and with no match the answer is false.
bool RuleSet::allowed(bool write, const AuthInfo& auth, const DbPath& path, StoreView& data,
                      const std::vector<PendingWrite>* writes) const {
    for (const auto& rule : rules_) {
        const auto& cond = write ? rule.write : rule.read;
        // A pattern longer than the path is skipped, so a rule for users/$uid says nothing about
        // users itself.
        if (!cond || rule.pattern.size() > path.depth()) continue;
        // A copy for each rule, so that bindings never reach the stored rules, which this const
        // method shares between calls.
        Vars vars = rule.vars;
        bool match = true;
        for (std::size_t i = 0; i < rule.pattern.size() && match; ++i) {
            const auto& piece = rule.pattern[i];
            if (piece.kind == PathPiece::Var)
                vars[piece.text] = path.segments()[i];
            else
                match = piece.text == path.segments()[i];
        }
        if (!match) continue;
        DbPath node = path;
        // Cuts the path back to the part the pattern covered: with users/$uid and a request for
        // users/u1/a/b, node becomes users/u1, and data() in the condition reads there.
        while (node.depth() > rule.pattern.size())
            node = node.parent();
        EvalContext ctx{auth, vars, node, data, writes};
        auto v = eval(*cond, ctx);
        // Only the bool true grants; a text, a number, none or a failed evaluation moves on to the
        // next rule.
        if (v && v->kind() == DbKind::Bool && v->asBool()) return true;
    }
    return false;
}

bool RuleSet::canRead(const AuthInfo& auth, const DbPath& path, StoreView& data) const {
    return allowed(false, auth, path, data, nullptr);
}

// Takes the whole batch, so newData and newRoot also see the writes made to other paths together
// with this one.
bool RuleSet::canWrite(const AuthInfo& auth, const DbPath& path, StoreView& data,
                       const std::vector<PendingWrite>& writes) const {
    return allowed(true, auth, path, data, &writes);
}

} // namespace vl
