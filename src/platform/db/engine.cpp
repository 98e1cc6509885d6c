/*
 * Keeps one process-wide list of engine registrations, each pairing a predicate that recognises a
 * connection string with a factory. createEngine asks the list from its newest entry back and
 * builds the first engine that accepts the string. The list starts with the SQLite and ODBC
 * engines and grows through registerEngineFactory. When nothing accepts the string, the thrown
 * error says whether the string was empty, named no provider, or named a driver or provider that
 * no engine serves.
 */
#include "platform/db/engine.h"

#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/sqlite/sqlite_engine.h"

namespace db {

namespace {

// serves decides whether this engine handles a connection string; create builds a fresh, unopened
// engine for it.
struct Registration {
    ProviderPredicate serves;
    EngineFactory create;
};

// The engines this library brings, in the order registerEngineFactory would have added them.
std::vector<Registration> builtInEngines() {
    // SQLite is listed first and ODBC second; because lookup walks backwards, ODBC is asked first
    // among the built-ins.
    return {{&sqlite::servesProvider, &sqlite::createEngine},
            {&odbc::servesProvider, &odbc::createEngine}};
}

std::vector<Registration>& registry() {
    // A function-local static is built on the first call, so the built-ins are in place before any
    // registration appends to the list.
    static std::vector<Registration> list = builtInEngines();
    return list;
}

}  // namespace

void registerEngineFactory(ProviderPredicate servesProvider, EngineFactory factory) {
    registry().push_back({std::move(servesProvider), std::move(factory)});
}

std::unique_ptr<Engine> createEngine(const ConnectionString& cs) {
    auto& list = registry();
    // Reverse walk: the last registered predicate that accepts the string wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->serves(cs)) return it->create();
    // Messages in order: an empty string; no Provider and no Driver; a Driver but no Provider,
    // e.g. "Driver={X}"; otherwise the named provider. Names pass through maskPasswords because
    // they may quote a password.
    QString what;
    if (cs.isEmpty())
        what = QStringLiteral("接続文字列が空です。");
    else if (cs.provider().trimmed().isEmpty() && !cs.has(QStringLiteral("Driver")))
        what = QStringLiteral("接続文字列にプロバイダ (Provider=) の指定がありません。");
    else if (cs.has(QStringLiteral("Driver")) && cs.provider().trimmed().isEmpty())
        what = QStringLiteral("ドライバ \"") + maskPasswords(cs.value(QStringLiteral("Driver"))) +
               QStringLiteral("\" を扱うエンジンがありません。");
    else
        what = QStringLiteral("プロバイダ \"") + maskPasswords(cs.provider()) +
               QStringLiteral("\" を扱うエンジンがありません。");
    throw vb::RuntimeError(adoerr::ProviderNotFound,
                           adoDescription(adoerr::ProviderNotFound) + what);
}

}  // namespace db
