#pragma once
// Capital Chinese numerals (大写) of an amount, as the voucher form writes the
// balanced total under its entry grid: "300.00" gives 叁佰圆整, "0.05" gives
// 零角伍分, "12345.67" gives 壹萬贰仟叁佰肆拾伍圆陆角柒分.
#include <QString>

class QWidget;

namespace qz::voucher {

// The amount text in capital numerals. The amount is taken to two places
// (half away from zero) and read as a positive number. An integer part longer
// than 16 characters shows "数目太大，无法换算！请输入一亿亿以下的数字"
// (information icon, title "错误提示") and answers an empty text; a text that
// is no number answers an empty text without a message.
QString daxie(const QString& amount, QWidget* parent = nullptr);

} // namespace qz::voucher
