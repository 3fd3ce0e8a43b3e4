// The entry is kept to what the first paint needs: the stylesheet and the web font.
// index.html has already drawn the first screen; the application loads apart and
// takes over that screen when it is ready (core/boot/startApp.tsx).
import './styles/tokens.css';
import './styles/base.css';
import './styles/print.css';
import './core/screens/auth.css';
import { loadFont } from './core/screens/loadFont';
import { afterFirstPaint } from './core/boot/afterFirstPaint';

loadFont();

// The application is fetched once the first screen is on screen, so neither its
// download nor its parsing holds that paint back.
afterFirstPaint(window, () => {
  import('./core/boot/startApp')
    .then(({ startApp }) => startApp(document.getElementById('root')!))
    .catch((error: unknown) => console.error('[main] the application could not start:', error));
});
