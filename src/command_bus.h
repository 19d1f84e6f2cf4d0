#pragma once
// Commands to the running program over the user's session bus. The running Inkveil owns
// the bus name INKVEIL_APP_ID and answers at the object path made of it
// (/io/github/inkveil/Inkveil for io.github.inkveil.Inkveil), interface INKVEIL_APP_ID,
// methods Capture, Whiteboard, Buffer(int32 1..3), Screenshot, Toolbar and Quit. A later
// `inkveil --capture` (and the others) sends one of them there.
//
// A session bus belongs to one user's login: the bus lets only that user's processes
// connect, so no other user can command the program. Every call has a timeout, and no bus
// is ever started for the program: with neither DBUS_SESSION_BUS_ADDRESS nor the user's
// bus socket ($XDG_RUNTIME_DIR/bus) there is no bus, and the program runs without one.
// A bus that does not greet a new client within two seconds (stopped, wedged) counts as
// none, since the toolkit's own connection would wait on it for good.

#include "start.h"

#include <QString>

namespace commandbus {

// The name, path and interface the commands use.
QString serviceName();
QString objectPath();

// Whether a session bus is there to talk to and answers; asked once per process.
bool sessionBusAvailable();

enum class Delivery {
    Delivered,      // the running program took the command
    NobodyListens,  // no program owns the name
    Failed,         // no bus, an error, or no answer in time; `why` says which
};

// Sends the command to the program that owns the name and waits at most a few seconds
// for its answer. The program answers before it carries the command out.
Delivery send(Start::Command command, int bufferNumber, QString &why);

// Waits up to `timeoutMs` for a program that is starting at this moment to own the name,
// then sends the command to it.
Delivery sendOnceListening(Start::Command command, int bufferNumber, int timeoutMs, QString &why);

// Makes the running program listen: the commands' object is registered and the name
// asked for without waiting for the bus's answer. A name that another Inkveil owns (one
// on another display of the same login) is said on standard error; this one then runs
// without commands. Each command that arrives is carried out from the event loop with
// Start::runCommand, after its answer has gone.
void listen();

}  // namespace commandbus
