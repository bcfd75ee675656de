#pragma once
// The inventory side's three master-data classes ({1EE9A9C8-…} items,
// {8545242F-…} units, {BAC145FE-…} other basic data) are the basic-information
// library's clsBasicInfo, clsUnit and clsJCZL. The inventory client reaches
// them as outside components, by class id and member name; the adapters here
// stand under those ids and pass each property and call on to the typed
// class: init with msgTitle, gLoginUserId and the program folder before the
// first entry method, the arguments converted to the method's types, and the
// pick results (fNumber, fItemId, fName) read back from the typed class.
// When the library is not registered, creating the class says so as for any
// outside class nobody installed.

namespace qz::inventory {

// Registers the three adapters under the outside class ids.
void registerMasterDataAdapters();

} // namespace qz::inventory
