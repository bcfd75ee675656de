#pragma once
// The opening-stock class of the inventory side (outside::kOpeningStock),
// provided by this program: UserRight, initFun(strSerialNo) opens the entry
// window "初始数据录入", initFindFun(strSerialNo) the query "初始数据查询",
// each modally and only for the inventory client's caller key.
namespace qz::inventory {

// Registers the class under its class id.
void registerOpeningStock();

} // namespace qz::inventory
