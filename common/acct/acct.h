#pragma once
// The account figure that the formula function Acct answers, for the
// transfer vouchers and the self-defined reports alike: the six arguments
// of a call as texts go to the server procedure sp_WQ_AcctProc on the
// caller's session, and the figure comes back.
//
// The session is opened for the call when it is closed (its openDB shows
// its message on failure) and closed again afterwards; an open session (a
// run that evaluates many cells, or a generation inside its transaction) is
// used as it is and left open, its transaction included.
#include "common/dbsession.h"
#include "platform/decimal/decimal.h"

#include <QString>

namespace qz::common {

struct AcctArgs {
    QString selector; // account selector: "1002", "5501:5599", "1122|客户|001" ...
    QString key;      // fetch key of tblSelfReportFieldKey
    QString currency; // currency code; empty: every currency in base amounts
    QString year;     // empty: the current year
    QString period1;  // empty: the current period
    QString period2;
};

struct AcctResult {
    enum class Kind {
        Figure,   // value holds the figure
        NoFigure, // an empty selector, or the procedure refused or had no figure
        Error,    // the database failed; error holds its text
    };
    Kind kind = Kind::NoFigure;
    Decimal value;
    QString error;
    // Error only: its message was shown already (a connection that could not
    // be opened).
    bool shown = false;

    bool hasFigure() const { return kind == Kind::Figure; }
};

AcctResult changeAcctInfo(DbSession& session, const AcctArgs& args);

} // namespace qz::common
