// The phone's buzzer: joins the game with its PIN and a team, then shows one
// big button and the state of the clue. Everything the game sends is shown
// as plain text (textContent), never as markup. Once joined it holds the
// token the game gave it (in this tab's session storage, so a reload keeps
// it and another tab is another buzzer) and rejoins with it after a lost
// connection; the PIN is sent only when someone types it.
'use strict';

(() => {
  const STORE = 'pryxBuzzer';
  const PING_MS = 20000;
  const TOKEN = /^[A-Za-z0-9_-]{22}$/;
  const $ = (id) => document.getElementById(id);
  const screens = { pin: $('pinScreen'), team: $('teamScreen'), buzz: $('buzzScreen') };

  let socket = null;
  let pin = null; // the PIN just typed, sent once on the next connection
  let token = null; // this phone's seat in the game, while it is in one
  let wanted = null; // the team and nickname it picked
  let me = null; // the joined player: {player, team, name, colour, nickname}
  let state = null;
  let retries = 0;
  let reconnectTimer = 0;
  let pingTimer = 0;
  let lockedUntil = 0;
  let lockTimer = 0;
  let vibrated = false; // for the win now shown
  let wakeLock = null;

  function load() {
    try {
      localStorage.removeItem(STORE); // what older pages kept: the PIN itself
      const saved = JSON.parse(sessionStorage.getItem(STORE) || 'null');
      if (saved && TOKEN.test(saved.token)) return saved;
    } catch (e) { /* a broken entry is as good as none */ }
    return null;
  }
  function save() {
    try {
      sessionStorage.setItem(STORE, JSON.stringify({ token, team: wanted && wanted.team, nickname: wanted ? wanted.nickname : '' }));
    } catch (e) { /* private mode: the phone rejoins by hand */ }
  }
  function forget() {
    try { sessionStorage.removeItem(STORE); } catch (e) { /* nothing stored */ }
  }

  function show(name) {
    for (const [key, section] of Object.entries(screens)) section.hidden = key !== name;
  }
  function colourOf(value) {
    return /^#[0-9a-fA-F]{6}$/.test(value) ? value : '#424242';
  }
  function money(value) {
    const n = Number(value) || 0;
    return '$ ' + n.toLocaleString('en-US');
  }
  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  }
  function setConnection(text) {
    $('connection').textContent = text;
  }

  // ---- The connection ------------------------------------------------------
  function connect() {
    clearTimeout(reconnectTimer);
    if ((!token && !pin) || (socket && socket.readyState <= WebSocket.OPEN)) return;
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const ws = new WebSocket(scheme + location.host + '/ws');
    socket = ws;
    ws.addEventListener('open', () => {
      retries = 0;
      setConnection('');
      if (token) {
        send({ type: 'token', token });
      } else {
        send({ type: 'pin', pin });
        pin = null; // typed once, sent once
      }
      clearInterval(pingTimer);
      pingTimer = setInterval(() => send({ type: 'ping' }), PING_MS);
    });
    ws.addEventListener('message', (event) => {
      if (socket !== ws) return; // a connection given up on
      let message = null;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message && typeof message.type === 'string') handle(message);
    });
    ws.addEventListener('close', () => {
      if (socket !== ws) return;
      socket = null;
      clearInterval(pingTimer);
      if (!token) {
        // Not in the game yet: the PIN is not tried again by itself.
        if (screens.pin.hidden) leave('The connection was lost. Type the PIN to join again.');
        return;
      }
      // Dropped: back by itself with the token, a little later each time.
      setConnection('Connection lost, reconnecting…');
      const delay = Math.min(5000, 500 * 2 ** retries++);
      reconnectTimer = setTimeout(connect, delay);
    });
  }

  function leave(text) {
    pin = null;
    token = null;
    me = null;
    state = null;
    forget();
    keepAwake(false);
    clearTimeout(reconnectTimer);
    setConnection('');
    const ws = socket;
    socket = null;
    if (ws) ws.close();
    $('pinMessage').textContent = text;
    $('pin').value = '';
    show('pin');
  }

  function handle(message) {
    switch (message.type) {
    case 'teams': return onTeams(Array.isArray(message.teams) ? message.teams : []);
    case 'joined': return onJoined(message);
    case 'state': state = message; return render();
    case 'lockout': return onLockout(Number(message.ms) || 250);
    case 'refused': return onRefused(String(message.reason || ''), Number(message.retryAfter) || 0);
    case 'ended': return leave('The game has ended. Type the new PIN to join the next game.');
    default: return undefined;
    }
  }

  function onTeams(teams) {
    const valid = teams.filter((t) => Number.isInteger(t.team));
    if (wanted && valid.some((t) => t.team === wanted.team)) {
      send({ type: 'join', team: wanted.team, nickname: wanted.nickname || '' });
      return;
    }
    const list = $('teamList');
    list.replaceChildren();
    for (const t of valid) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = String(t.name || ('Team ' + t.team));
      button.style.setProperty('--team', colourOf(t.colour));
      button.addEventListener('click', () => {
        wanted = { team: t.team, nickname: $('nickname').value.trim().slice(0, 20) };
        send({ type: 'join', team: wanted.team, nickname: wanted.nickname });
      });
      list.append(button);
    }
    show('team');
  }

  function onJoined(message) {
    me = message;
    wanted = { team: message.team, nickname: String(message.nickname || '') };
    if (TOKEN.test(message.token)) token = message.token;
    save();
    document.documentElement.style.setProperty('--team', colourOf(message.colour));
    $('myTeam').textContent = String(message.name || '');
    $('myName').textContent = wanted.nickname;
    show('buzz');
    keepAwake(true);
    render();
  }

  function onRefused(reason, retryAfter) {
    const texts = {
      pin: 'That PIN is not right. Look at the TV and try again.',
      wait: `Too many wrong PINs. Please wait ${retryAfter || 30} seconds.`,
      full: 'The game is full.',
      nogame: 'No game is running yet. Try again when the game has started.',
      token: 'This phone is no longer in the game. Type the PIN to join again.',
      replaced: 'This buzzer is now open in another window.',
    };
    if (reason === 'timeout' && token) return; // back by itself with the token
    leave(texts[reason] || 'The game did not let this phone in.');
  }

  function onLockout(ms) {
    lockedUntil = Date.now() + ms;
    clearTimeout(lockTimer);
    lockTimer = setTimeout(render, ms + 10);
    render();
  }

  // ---- What the phone shows --------------------------------------------------
  function render() {
    if (!me) return;
    const button = $('buzz');
    const status = $('status');
    const s = state || { phase: 'idle', scores: [], lockedOut: [], winner: null };
    const scores = Array.isArray(s.scores) ? s.scores : [];
    $('myScore').textContent = money(scores[me.team - 1]);
    const sitsOut = Array.isArray(s.lockedOut) && s.lockedOut.includes(me.team);
    const locked = Date.now() < lockedUntil;
    button.className = 'buzz';
    let text = '';
    let label = 'BUZZ';
    if (s.phase !== 'buzzed') vibrated = false;
    if (s.phase === 'buzzed' && s.winner) {
      const w = s.winner;
      const who = String(w.name || ('Team ' + w.team)) + (w.nickname ? ' (' + String(w.nickname) + ')' : '');
      if (w.player === me.player) {
        text = 'You buzzed first!';
        button.classList.add('won');
        if (!vibrated && navigator.vibrate) navigator.vibrate([120, 60, 120]);
        vibrated = true;
      } else {
        text = who + ' buzzed first';
        button.classList.add('waiting');
      }
    } else if (sitsOut && (s.phase === 'open' || s.phase === 'clue')) {
      text = 'Your team sits out this clue';
      button.classList.add('locked');
    } else if (s.phase === 'open') {
      text = 'Buzz now!';
      button.classList.add('open');
    } else if (s.phase === 'clue') {
      text = 'Get ready…';
      button.classList.add('waiting');
    } else if (s.phase === 'reply') {
      text = 'The reply is on the TV';
      button.classList.add('waiting');
    } else {
      text = 'Waiting for the next clue';
      button.classList.add('waiting');
    }
    if (locked) {
      button.classList.add('locked');
      label = 'WAIT';
      text = 'Too early! Locked for a moment';
    }
    button.textContent = label;
    status.textContent = text;
  }

  function buzz(event) {
    if (event) event.preventDefault();
    if (!me || Date.now() < lockedUntil) return;
    send({ type: 'buzz' });
  }

  // The screen stays on while this phone is in a game, where the browser lets it.
  async function keepAwake(on) {
    if (!('wakeLock' in navigator)) return;
    try {
      if (on && !wakeLock && document.visibilityState === 'visible') {
        wakeLock = await navigator.wakeLock.request('screen');
        wakeLock.addEventListener('release', () => { wakeLock = null; });
      } else if (!on && wakeLock) {
        const lock = wakeLock;
        wakeLock = null;
        await lock.release();
      }
    } catch (e) { /* not allowed here: the screen may dim */ }
  }

  // ---- Wiring ------------------------------------------------------------------
  $('pinForm').addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = $('pin').value.trim();
    if (!/^\d{4}$/.test(typed)) {
      $('pinMessage').textContent = 'The PIN has four digits.';
      return;
    }
    $('pinMessage').textContent = '';
    pin = typed;
    retries = 0;
    connect();
  });
  const button = $('buzz');
  button.addEventListener('pointerdown', buzz);
  button.addEventListener('click', (event) => { if (event.detail === 0) buzz(event); }); // keyboard
  button.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible') return;
    if (me) keepAwake(true);
    if (token && !socket) connect();
  });

  const saved = load();
  if (saved) {
    token = saved.token;
    wanted = Number.isInteger(saved.team) ? { team: saved.team, nickname: String(saved.nickname || '').slice(0, 20) } : null;
    $('nickname').value = wanted ? wanted.nickname : '';
    setConnection('Joining…');
    connect();
  }
})();
