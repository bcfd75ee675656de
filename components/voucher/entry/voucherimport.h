#pragma once
// "调入模式凭证": a template voucher taken over into the voucher form. The
// template list picks the template; getVoucherInfoFromMS writes its lines
// into the entry grid from the last row holding data on (or row 1), with
// their cells, stored ids and codes and accounting items, sets each written
// line's locks and the amount formula, shows the foreign-currency and
// quantity columns where a line needs them, takes the template's attachments
// and voucher word (running the word change, so the number shown is the
// one the word proposes), refreshes the item grid and the totals. Nothing is
// stored: the voucher is saved like one typed by hand.
#include "components/voucher/entry/voucherform.h"

#include <functional>

namespace qz::voucher {

class VoucherLines;

// getVoucherInfoFromMS for template interId. Unchanged: dates, number and
// sequence (but for the word change), the voucher's id, and in every row
// written each cell the line does not write (line id, settlement, item
// combination, the side whose amount is 0). A line without a currency (0)
// takes the first foreign currency with its code, name and rate, and its
// currency, rate and amount cells stay open. A template without lines
// changes no line or header value; the totals and the item grid are
// refreshed. True when the import ran to its end; false when the connection
// could not be opened or a read failed (its description shown, critical),
// the lines written so far staying. wordListed answers whether the word
// list holds a word id (every id when none is given): a word it does not
// hold leaves the word, number and sequence as they are.
bool getVoucherInfoFromMS(VoucherForm& form, VoucherLines& lines, qint64 interId,
                          const std::function<bool(qint64)>& wordListed = {});

} // namespace qz::voucher
