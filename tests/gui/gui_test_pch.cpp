// Carries the precompiled toolkit headers the GUI test programs share.
