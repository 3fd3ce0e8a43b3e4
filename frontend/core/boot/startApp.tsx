import { StrictMode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { RootScreen } from '../screens/RootScreen';
import { readShell, replayShell } from './shellTakeover';

/**
 * Mounts the application over the first screen that index.html drew. The first
 * render is the same screen, committed in the same task as the shell is read, so
 * nothing changes on screen and nothing typed in between is lost.
 */
export function startApp(root: HTMLElement): Root {
  const shell = readShell(root);
  const reactRoot = createRoot(root);
  flushSync(() =>
    reactRoot.render(
      <StrictMode>
        <RootScreen startShell={shell.kind ?? 'loading'} />
      </StrictMode>,
    ),
  );
  // The carried-over text is on screen before anything else can draw.
  flushSync(() => replayShell(root, shell));
  return reactRoot;
}
