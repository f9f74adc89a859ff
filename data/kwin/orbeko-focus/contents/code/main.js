// Tells orbeko-driver which program's window has the focus, so that the mouse can switch to the profile
// of that program. The program loads this script through KWin's scripting interface while it runs and
// unloads it when it ends; it may also be enabled in KWin's settings, where it is "Orbeko mouse: focused
// program". Works with KWin 6 (windowActivated, activeWindow) and KWin 5 (clientActivated, activeClient).
"use strict";

const orbekoService = "com.orbeko.Driver1";
const orbekoPath = "/com/orbeko/Driver1";
const orbekoInterface = "com.orbeko.Driver1";

// KWin 6 gives strings; KWin 5 gives the resource names as byte arrays.
function orbekoText(value) {
    if (value === undefined || value === null) {
        return "";
    }
    if (typeof value === "string") {
        return value;
    }
    if (Object.prototype.toString.call(value) === "[object ArrayBuffer]") {
        return String.fromCharCode.apply(null, new Uint8Array(value));
    }
    return String(value);
}

// The desktop itself, or no window, is no program: an empty report.
function orbekoReport(window) {
    if (!window || window.desktopWindow) {
        callDBus(orbekoService, orbekoPath, orbekoInterface, "FocusChanged", "", "", "", 0);
        return;
    }
    let appId = orbekoText(window.desktopFileName);
    if (appId.endsWith(".desktop")) {
        appId = appId.slice(0, -".desktop".length);
    }
    const pid = Number(window.pid);
    callDBus(orbekoService, orbekoPath, orbekoInterface, "FocusChanged", appId, orbekoText(window.resourceClass),
             orbekoText(window.resourceName), Number.isInteger(pid) && pid > 0 ? pid : 0);
}

if (workspace.windowActivated !== undefined) {
    workspace.windowActivated.connect(orbekoReport);
    orbekoReport(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(orbekoReport);
    orbekoReport(workspace.activeClient);
}
