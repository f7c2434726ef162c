#pragma once

// What every test program watches between its tests: the name of the
// running test, which a crash reports, and the modal answerers a test left
// waiting, which are dropped when it ends so that none acts in the next one.
// Call once, after InitGoogleTest.
void CvnWatchBetweenTests();
