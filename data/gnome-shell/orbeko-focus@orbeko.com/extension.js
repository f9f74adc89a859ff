// Tells orbeko-driver which program's window has the focus, so that the mouse can switch to the profile
// of that program: GNOME Shell lets no other program see it. Each change of the focused window is one
// call of the program's FocusChanged method on the session bus; nothing is sent back, and a program that
// does not run simply gets no call.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';

import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const ORBEKO_SERVICE = 'com.orbeko.Driver1';
const ORBEKO_PATH = '/com/orbeko/Driver1';
const ORBEKO_INTERFACE = 'com.orbeko.Driver1';

export default class OrbekoFocusExtension extends Extension {
    enable() {
        this._tracker = Shell.WindowTracker.get_default();
        this._focusHandler = global.display.connect('notify::focus-window', () => this._report());
        this._report();
    }

    disable() {
        if (this._focusHandler)
            global.display.disconnect(this._focusHandler);
        this._focusHandler = 0;
        this._tracker = null;
    }

    _report() {
        const window = global.display.focus_window;
        let appId = '', wmClass = '', instance = '', pid = 0;
        if (window) {
            // A window without a desktop entry gets a made-up "window:N" id, which names no program.
            const id = this._tracker.get_window_app(window)?.get_id() ?? '';
            if (!id.startsWith('window:'))
                appId = id.endsWith('.desktop') ? id.slice(0, -'.desktop'.length) : id;
            wmClass = window.get_wm_class() ?? '';
            instance = window.get_wm_class_instance() ?? '';
            pid = Math.max(window.get_pid(), 0);
        }
        Gio.DBus.session.call(ORBEKO_SERVICE, ORBEKO_PATH, ORBEKO_INTERFACE, 'FocusChanged',
            new GLib.Variant('(sssi)', [appId, wmClass, instance, pid]), null,
            Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
    }
}
