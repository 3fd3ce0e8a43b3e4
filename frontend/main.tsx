import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { RootScreen } from './core/RootScreen';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RootScreen />
  </StrictMode>,
);
