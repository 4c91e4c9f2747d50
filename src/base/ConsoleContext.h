#pragma once

class DeferredMessages;
class Log;
class ModalUi;
struct LoginValues;
struct RunValues;
struct Settings;

// What every subsystem may use of the program: the configuration, the log, the modal seam, the
// one queue of messages and dialogs that follow handlers, and the values that the start sequence
// and the login found. The program owns all of them and hands this out at construction; widgets a
// subsystem works with are passed on their own, so a constructor shows what its class may touch.
struct ConsoleContext
{
    Settings &settings;
    Log &log;
    ModalUi &modal;
    DeferredMessages &messages;
    RunValues &run;
    LoginValues &login;
};
