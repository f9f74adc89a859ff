// The KWin script and the GNOME Shell extension that report the focused window, checked without KWin or
// GNOME Shell: their JavaScript's syntax (node --check), their metadata as KWin and GNOME Shell read it,
// and what each sends to the program's FocusChanged method when the focus changes, run against stand-ins
// of the few KWin and GNOME Shell objects they use.
//   node focus_scripts_check.mjs DATA_DIR
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

const dataDir = process.argv[2];
const kwinDir = path.join(dataDir, 'kwin');
const gnomeDir = path.join(dataDir, 'gnome-shell');
const bus = ['com.orbeko.Driver1', '/com/orbeko/Driver1', 'com.orbeko.Driver1', 'FocusChanged'];
let failures = 0;

function check(name, body) {
    try {
        body();
        console.log(`ok   ${name}`);
    } catch (e) {
        failures++;
        console.log(`FAIL ${name}\n${e.stack}`);
    }
}

function onlyFolder(dir) {
    const entries = fs.readdirSync(dir, {withFileTypes: true}).filter(e => e.isDirectory());
    assert.equal(entries.length, 1, `one package under ${dir}`);
    return entries[0].name;
}

function readJson(file) {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

function nodeCheck(file) {
    execFileSync(process.execPath, ['--check', file], {stdio: 'pipe'});
}

// --- KWin script ---
const kwinName = onlyFolder(kwinDir);
const kwinPackage = path.join(kwinDir, kwinName);
const kwinMeta = readJson(path.join(kwinPackage, 'metadata.json'));
const kwinMain = path.join(kwinPackage, 'contents', kwinMeta['X-Plasma-MainScript'] ?? '');

check('KWin metadata: a JavaScript KWin/Script package named after its folder', () => {
    assert.equal(kwinMeta.KPackageStructure, 'KWin/Script');
    assert.equal(kwinMeta['X-Plasma-API'], 'javascript');
    assert.equal(kwinMeta.KPlugin?.Id, kwinName);
    for (const field of ['Name', 'Description'])
        assert.ok(typeof kwinMeta.KPlugin[field] === 'string' && kwinMeta.KPlugin[field].length > 0, field);
    assert.ok(fs.statSync(kwinMain).isFile(), `X-Plasma-MainScript ${kwinMain}`);
});

check('KWin script: syntax', () => nodeCheck(kwinMain));

// A Qt signal as KWin scripts see it.
function signal() {
    const handlers = [];
    return {connect: h => handlers.push(h), emit: (...args) => handlers.forEach(h => h(...args))};
}

// Runs the script in a workspace of one KWin version; returns the calls it made and the workspace.
function runKWin(workspace) {
    const calls = [];
    const context = vm.createContext({workspace, callDBus: (...args) => calls.push(args)});
    vm.runInContext(fs.readFileSync(kwinMain, 'utf8'), context, {filename: kwinMain});
    return calls;
}

const konsole6 = {desktopFileName: 'org.kde.konsole', resourceClass: 'konsole', resourceName: 'konsole', pid: 4242};
const bytes = s => new Uint8Array([...s].map(c => c.charCodeAt(0))).buffer;

check('KWin 6: the focus at the start and each windowActivated', () => {
    const workspace = {windowActivated: signal(), activeWindow: konsole6};
    const calls = runKWin(workspace);
    workspace.windowActivated.emit({desktopFileName: 'firefox.desktop', resourceClass: 'firefox',
        resourceName: 'Navigator', pid: 7});
    workspace.windowActivated.emit({desktopFileName: '', resourceClass: 'xterm', resourceName: 'xterm', pid: 0});
    workspace.windowActivated.emit({desktopWindow: true, resourceClass: 'plasmashell', pid: 99});
    workspace.windowActivated.emit(null);
    assert.deepEqual(calls, [
        [...bus, 'org.kde.konsole', 'konsole', 'konsole', 4242],
        [...bus, 'firefox', 'firefox', 'Navigator', 7],
        [...bus, '', 'xterm', 'xterm', 0],
        [...bus, '', '', '', 0],
        [...bus, '', '', '', 0],
    ]);
});

check('KWin 5: clientActivated, with the resource names as byte arrays', () => {
    const workspace = {clientActivated: signal(), activeClient: null};
    const calls = runKWin(workspace);
    workspace.clientActivated.emit({desktopFileName: 'org.kde.dolphin', resourceClass: bytes('dolphin'),
        resourceName: bytes('dolphin'), pid: 31});
    assert.deepEqual(calls, [[...bus, '', '', '', 0], [...bus, 'org.kde.dolphin', 'dolphin', 'dolphin', 31]]);
});

// --- GNOME Shell extension ---
const uuid = onlyFolder(gnomeDir);
const extensionDir = path.join(gnomeDir, uuid);
const gnomeMeta = readJson(path.join(extensionDir, 'metadata.json'));
const extensionFile = path.join(extensionDir, 'extension.js');

check('GNOME metadata: uuid of its folder, the Shell versions of ES modules', () => {
    assert.equal(gnomeMeta.uuid, uuid);
    assert.match(uuid, /^[-a-zA-Z0-9_.]+@[-a-zA-Z0-9_.]+$/);
    for (const field of ['name', 'description'])
        assert.ok(typeof gnomeMeta[field] === 'string' && gnomeMeta[field].length > 0, field);
    assert.ok(Array.isArray(gnomeMeta['shell-version']) && gnomeMeta['shell-version'].length > 0);
    for (const version of gnomeMeta['shell-version']) {
        assert.equal(typeof version, 'string');
        // extension.js is an ES module with a default export: GNOME Shell 45 and later.
        assert.ok(/^\d+$/.test(version) && Number(version) >= 45, `shell-version ${version}`);
    }
});

check('GNOME extension: syntax of an ES module', () => {
    const copy = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'orbeko-ext-')), 'extension.mjs');
    fs.copyFileSync(extensionFile, copy);
    try {
        nodeCheck(copy);
    } finally {
        fs.rmSync(path.dirname(copy), {recursive: true});
    }
});

// The module's imports become stand-ins, its default export a value to call.
function loadExtension(stubs) {
    let source = fs.readFileSync(extensionFile, 'utf8');
    source = source.replace(/^import (\w+) from 'gi:\/\/(\w+)';$/gm, 'const $1 = __gi.$2;');
    source = source.replace(/^import \{(\w+)\} from 'resource:\/\/\/org\/gnome\/shell\/extensions\/extension\.js';$/gm,
        'const {$1} = __shell;');
    assert.doesNotMatch(source, /^import /m, 'an import without a stand-in');
    source = source.replace(/^export default class /m, '__exports.default = class ');
    const context = vm.createContext({...stubs, __exports: {}});
    vm.runInContext(source, context, {filename: extensionFile});
    return context.__exports.default;
}

check('GNOME extension: the focus when enabled, each focus-window change, nothing once disabled', () => {
    const calls = [];
    const handlers = new Map();
    let nextId = 1;
    const display = {
        focus_window: null,
        connect(name, handler) {
            handlers.set(nextId, {name, handler});
            return nextId++;
        },
        disconnect(id) {
            assert.ok(handlers.delete(id), `disconnect ${id}`);
        },
    };
    const focus = window => {
        display.focus_window = window;
        for (const {name, handler} of handlers.values()) {
            if (name === 'notify::focus-window')
                handler();
        }
    };
    const window = (appId, wmClass, instance, pid) => ({
        appId,
        get_wm_class: () => wmClass,
        get_wm_class_instance: () => instance,
        get_pid: () => pid,
    });
    const stubs = {
        global: {display},
        __gi: {
            Gio: {
                DBus: {session: {call: (...args) => calls.push(args)}},
                DBusCallFlags: {NO_AUTO_START: 1},
            },
            GLib: {Variant: class { constructor(type, values) { this.type = type; this.values = values; } }},
            Shell: {WindowTracker: {get_default: () => ({get_window_app: w => ({get_id: () => w.appId})})}},
        },
        __shell: {Extension: class { constructor(metadata) { this.metadata = metadata; } }},
    };
    const Extension = loadExtension(stubs);
    display.focus_window = window('org.gnome.Terminal.desktop', 'Gnome-terminal', 'gnome-terminal-server', 812);
    const extension = new Extension(gnomeMeta);
    extension.enable();
    focus(window('window:17', 'Steam', 'steam', -1));
    focus(null);
    extension.disable();
    assert.equal(handlers.size, 0, 'disable disconnects what enable connected');
    focus(window('firefox.desktop', 'firefox', 'Navigator', 5));

    const sent = calls.map(c => {
        assert.deepEqual(c.slice(0, 4), bus);
        assert.equal(c[4].type, '(sssi)');
        assert.equal(c[7], -1);
        return [...c[4].values];  // an array of the script's own realm
    });
    assert.deepEqual(sent, [
        ['org.gnome.Terminal', 'Gnome-terminal', 'gnome-terminal-server', 812],
        ['', 'Steam', 'steam', 0],
        ['', '', '', 0],
    ]);
});

if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
}
