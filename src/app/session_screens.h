#pragma once

class AppServices;

// Fills AppServices::sessionScreens() with the program's sign-in, access-check and home screens.
void installSessionScreens(AppServices &services);
