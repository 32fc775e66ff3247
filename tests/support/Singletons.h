#pragma once
// Every process-wide object of the game and the engine that a test can leave
// changed, put back as a fresh launch finds it: the game's singletons are
// deleted (the next getInstance() makes a new one), the stored settings are
// dropped so that they are read again from the test's own writable folder,
// and the few class-wide switches tests set go back to their defaults.
//
// HeadlessTest calls it at the start and at the end of every test, after the
// director is reset and the main-thread queue drained; GameTest calls it when
// it ends a launched game. A test that means to relaunch within itself calls
// the one reset it needs (GameData::resetForTest and so on).
namespace testsupport {

void resetSingletons();

} // namespace testsupport
