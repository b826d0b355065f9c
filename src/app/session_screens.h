#pragma once

class AppServices;

// Fills AppServices::sessionScreens() with the program's sign-in, access-check and home screens, and
// featureScreens() with the pages other screens open without including them.
void installSessionScreens(AppServices &services);
